/* SPDX-License-Identifier: MIT */
/*
 * orvek_memory.h - the memory-node interface, debug build
 * (liborvek_memory_debug.so.0).
 *
 * A caller creates a handle for nodes of one size, takes nodes from it,
 * gives them back and at last destroys the handle. In this build every node
 * is a heap block of its own, so that memory checkers see each one.
 *
 * The contract of each function (what it accepts and returns, the calling
 * order, threads, and what memory checkers show) is orvek_memory(3).
 */
#ifndef ORVEK_MEMORY_H
#define ORVEK_MEMORY_H

#ifdef __cplusplus
extern "C" {
#endif

/* The null pointer constant, pointer-sized in C and C++ alike (so that it
 * is safe as a variadic argument). */
#if defined(__cplusplus) && __cplusplus >= 201103L
#define ORVEK_NULL nullptr
#elif defined(__cplusplus) && defined(__GNUG__)
#define ORVEK_NULL __null
#elif defined(__cplusplus)
#define ORVEK_NULL 0L
#else
#define ORVEK_NULL ((void *)0)
#endif

/*
 * ORVEK_NODE_FROM(deallocator, position): marks a function that hands out a
 * node which only `deallocator` takes back, as its argument number
 * `position`, so that GCC 11 and later warn at the caller's line about a
 * node misused (FINDING MISUSE in orvek_memory(3)). Other compilers see a
 * plain declaration.
 *
 * Only attributes that promise nothing about the library's own checks go
 * here: nonnull on orvek_memory_init, for one, would let the compiler drop
 * the library's assertion that mem_info is not null.
 */
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 11
#define ORVEK_NODE_FROM(deallocator, position) \
    __attribute__((__malloc__, __malloc__(deallocator, position)))
#else
#define ORVEK_NODE_FROM(deallocator, position)
#endif

/* The pool record; its contents are the library's own. */
typedef struct orvek_memory_pool orvek_memory_pool;

/* A handle: the caller's pointer to its pool record. */
typedef orvek_memory_pool *orvek_memory_handle;

/* The module's pre-activation hook: nothing to do in this build. */
int orvek_i_memory_pre_activate(void);

/* Creates the pool record of a handle for nodes of node_size bytes. */
int orvek_memory_init(orvek_memory_handle *mem_info, int node_size);

/* Gives a node back. */
int orvek_memory_push_node(orvek_memory_handle *mem_info, void *node);

/* Takes a new node. Only orvek_memory_push_node() takes it back (declared
 * above, so that GCC can pair the two). */
void *orvek_memory_pop_node(orvek_memory_handle *mem_info)
    ORVEK_NODE_FROM(orvek_memory_push_node, 2);

/* Releases the pool record. */
int orvek_memory_destroy(orvek_memory_handle *mem_info);

#ifdef __cplusplus
}
#endif

#endif /* ORVEK_MEMORY_H */
