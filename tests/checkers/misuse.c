/* SPDX-License-Identifier: MIT */
/*
 * A library user's program that misuses a node in one way per case, for
 * the memory checkers to report:
 *
 *   misuse write-past | use-after-push | push-twice | node-never-given-back |
 *          pool-never-destroyed | negative-size | race | peak |
 *          unchecked-node | checked-node | no-pool
 *
 * "peak" is no misuse: it holds many large nodes at once, for the heap
 * profilers to put at the top of their reports. The last three run with
 * malloc() failing, as on a full heap: "unchecked-node" writes to each node
 * it pops without looking at it, "checked-node" counts the pops that gave
 * no node, and "no-pool" shows what a failed init leaves. Each user_
 * function is the user's own, for a report to name; each line that a report
 * must point at ends in a mark, line: NAME, which the tests read as that
 * line's number, NAME_LINE, in the user's prog.c. Like any program that the
 * C library's malloc tracer is to watch, it calls mtrace() first.
 *
 * Without an argument it runs MISUSE_CASE: the user's prog.c of the tests
 * is this file with MISUSE_CASE defined first, and runs as a plain ./a.out,
 * as the manual page's commands run it.
 */
#include <orvek_memory.h>

#include <mcheck.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>

#ifndef MISUSE_CASE
#define MISUSE_CASE ""
#endif
#define NODE_SIZE 37
#define PEAK_NODES 10
#define PEAK_NODE_SIZE 100000
/* Pops made with malloc() failing at random, one in ten: so many that some
 * give NULL on every run. */
#define UNCHECKED_POPS 100000
#define CHECKED_POPS 1000

/* Each misuse here is deliberate, for a checker to catch at run time. GCC
 * 12 and later already warn about some of them when compiling; that warning
 * is silenced at those lines alone, so the program builds under -Werror. */
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#define DELIBERATE_USE_AFTER_PUSH(statement) \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wuse-after-free\"") \
    statement _Pragma("GCC diagnostic pop")
#else
#define DELIBERATE_USE_AFTER_PUSH(statement) statement
#endif

static orvek_memory_handle pool;

char *user_takes_node(void)
{
    char *node = orvek_memory_pop_node(&pool); /* line: POP */
    return node;
}

void user_gives_back(char *node)
{
    orvek_memory_push_node(&pool, node); /* line: PUSH */
}

void user_gives_back_again(char *node)
{
    DELIBERATE_USE_AFTER_PUSH(orvek_memory_push_node(&pool, node);) /* line: PUSH_AGAIN */
}

void user_writes_past(char *node)
{
    node[NODE_SIZE] = 1; /* line: WRITE_PAST */
}

void user_writes_node(char *node)
{
    DELIBERATE_USE_AFTER_PUSH(node[0] = 1;) /* line: WRITE */
}

void user_forgets_node(void)
{
    char *node = user_takes_node();
    node[0] = 1;
}

void user_makes_pool(void)
{
    orvek_memory_handle forgotten;
    orvek_memory_init(&forgotten, NODE_SIZE); /* line: INIT */
}

/* A worker that makes a pool and ends without destroying it. Once the
 * worker is joined, no stale copy of the handle on a live stack can hide
 * the leak from LeakSanitizer's scan. */
void *user_pool_thread(void *unused)
{
    (void)unused;
    user_makes_pool();
    return NULL;
}

/* Many large nodes held at once: the heap profilers' peak. */
static orvek_memory_handle big_pool;
static char *held[PEAK_NODES];

void user_holds_nodes(void)
{
    int i;
    for (i = 0; i < PEAK_NODES; i++)
        held[i] = orvek_memory_pop_node(&big_pool); /* line: PEAK */
}

void user_gives_all_back(void)
{
    int i;
    for (i = 0; i < PEAK_NODES; i++)
        orvek_memory_push_node(&big_pool, held[i]);
}

/* Two threads touch one node with nothing ordering them: one writes it, the
 * other gives it back once a relaxed flag says the write is done, which
 * orders nothing for ThreadSanitizer but makes the push come second. */
static char *shared_node;
static atomic_int written;

void *user_writer_thread(void *unused)
{
    (void)unused;
    user_writes_node(shared_node); /* line: WRITER */
    atomic_store_explicit(&written, 1, memory_order_relaxed);
    return NULL;
}

void *user_pusher_thread(void *unused)
{
    (void)unused;
    while (!atomic_load_explicit(&written, memory_order_relaxed))
        ;
    user_gives_back(shared_node); /* line: PUSHER */
    return NULL;
}

void user_writes_unchecked(char *node)
{
    node[NODE_SIZE - 1] = 1; /* line: UNCHECKED */
}

/* Pops node after node and writes to each without checking it: the first
 * null node stops the program at that write. */
void user_pops_unchecked(void)
{
    long i;
    for (i = 0; i < UNCHECKED_POPS; i++) {
        char *node = user_takes_node();
        user_writes_unchecked(node);
        user_gives_back(node);
    }
}

/* Checks every pop, and says how many gave no node. */
void user_counts_null_nodes(void)
{
    int i, nulls = 0;
    for (i = 0; i < CHECKED_POPS; i++) {
        char *node = user_takes_node();
        if (node == ORVEK_NULL) {
            nulls++;
            continue;
        }
        memset(node, 1, NODE_SIZE);
        user_gives_back(node);
    }
    printf("%d of %d pops gave no node\n", nulls, CHECKED_POPS);
}

/* A pool made where the heap has nothing to give: what init returns, what
 * it leaves in a handle that held something else, and what the handle then
 * gives. */
void user_finds_no_pool(void)
{
    orvek_memory_handle unset = (orvek_memory_handle)(void *)&unset;
    orvek_memory_handle handle = unset;
    int made = orvek_memory_init(&handle, NODE_SIZE);
    printf("orvek_memory_init returned %d\n", made);
    printf("the handle is %s\n",
           handle == ORVEK_NULL ? "NULL" : handle == unset ? "unchanged" : "another pointer");
    printf("a pop gives %s\n",
           orvek_memory_pop_node(&handle) == ORVEK_NULL ? "NULL" : "a node");
    orvek_memory_destroy(&handle);
}

int main(int argc, char **argv)
{
    const char *misuse = argc > 1 ? argv[1] : MISUSE_CASE;
    char *node;

    mtrace();
    if (strcmp(misuse, "peak") == 0) {
        orvek_memory_init(&big_pool, PEAK_NODE_SIZE);
        user_holds_nodes();
        user_gives_all_back();
        orvek_memory_destroy(&big_pool);
        return 0;
    }
    if (strcmp(misuse, "pool-never-destroyed") == 0) {
        pthread_t worker;
        pthread_create(&worker, NULL, user_pool_thread, NULL);
        pthread_join(worker, NULL);
        return 0;
    }
    if (strcmp(misuse, "negative-size") == 0) {
        orvek_memory_init(&pool, -1);
        node = user_takes_node();
        puts(node == ORVEK_NULL ? "null node" : "a node");
        orvek_memory_destroy(&pool);
        return 0;
    }
    if (strcmp(misuse, "no-pool") == 0) {
        user_finds_no_pool();
        return 0;
    }
    orvek_memory_init(&pool, NODE_SIZE);
    if (strcmp(misuse, "node-never-given-back") == 0) {
        user_forgets_node();
    } else if (strcmp(misuse, "race") == 0) {
        pthread_t writer, pusher;
        shared_node = user_takes_node();
        pthread_create(&writer, NULL, user_writer_thread, NULL);
        pthread_create(&pusher, NULL, user_pusher_thread, NULL);
        pthread_join(writer, NULL);
        pthread_join(pusher, NULL);
    } else if (strcmp(misuse, "unchecked-node") == 0) {
        user_pops_unchecked();
    } else if (strcmp(misuse, "checked-node") == 0) {
        user_counts_null_nodes();
    } else {
        node = user_takes_node();
        if (strcmp(misuse, "write-past") == 0) {
            user_writes_past(node);
        } else if (strcmp(misuse, "use-after-push") == 0) {
            user_gives_back(node);
            user_writes_node(node);
        } else if (strcmp(misuse, "push-twice") == 0) {
            user_gives_back(node);
            user_gives_back_again(node);
        } else {
            fprintf(stderr, "misuse: unknown case '%s'\n", misuse);
            return 2;
        }
    }
    orvek_memory_destroy(&pool);
    return 0;
}
