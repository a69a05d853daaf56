# SPDX-License-Identifier: MIT
"""What a run of the suite reported, read from the JUnit report that ctest
writes when asked (ctest --output-junit FILE): for the set-ups, setup.bash.

    suite_results.py tests FILE   each test, one a line: its name, a tab, and
                                  passed, skipped, failed[: WHY] or
                                  not run: WHY
    suite_results.py skips FILE   each skip, one a line: its test, a tab, and
                                  the reason given; a check skipped inside a
                                  test (TAP's `ok N name # skip REASON`), a
                                  plain script's `skip: REASON` line, and a
                                  test that ctest skipped without either,
                                  with no reason

The report carries each test's output as ctest kept it: ctest cuts a passed
test's output after 1 kB unless told otherwise
(--test-output-size-passed), and a skip past the cut would go unread, so a
cut output is an error here, naming the test.
"""
import re
import sys
import xml.etree.ElementTree as ET

CUT = "[This part of the test output was removed since it exceeds the threshold"
TAP_SKIP = re.compile(r"^ok [0-9]+ .*? # skip(?: (.*)|)$")
SCRIPT_SKIP = re.compile(r"^skip: (.*)$")


def cases(path):
    for case in ET.parse(path).getroot().iter("testcase"):
        output = case.findtext("system-out") or ""
        if CUT in output:
            sys.exit(f"{path}: ctest cut the output of {case.get('name')}: "
                     "run it with --test-output-size-passed and --test-output-size-failed")
        yield case, output


def result(case):
    failure, skipped = case.find("failure"), case.find("skipped")
    if failure is not None:
        why = failure.get("message") or ""
        return "failed: " + why if why else "failed"
    if skipped is not None:
        why = skipped.get("message") or ""
        # A test that ended with its SKIP_RETURN_CODE skipped itself; any
        # other test that ctest did not run (a missing program, a failed
        # fixture) is a fault of the build.
        return "skipped" if why.startswith("SKIP_RETURN_CODE=") else "not run: " + why
    return "passed"


def skips(case, output):
    found = []
    for line in output.splitlines():
        tap, script = TAP_SKIP.match(line), SCRIPT_SKIP.match(line)
        if tap:
            found.append(tap.group(1) or "")
        elif script:
            found.append(script.group(1))
    if not found and result(case) == "skipped":
        found.append("")
    return found


def main(what, path):
    for case, output in cases(path):
        name = case.get("name")
        if what == "tests":
            print(f"{name}\t{result(case)}")
        else:
            for why in skips(case, output):
                print(f"{name}\t{why}")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("tests", "skips"):
        sys.exit("usage: suite_results.py tests|skips JUNIT_FILE")
    main(*sys.argv[1:])
