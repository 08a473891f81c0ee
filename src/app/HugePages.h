// Large allocations on huge pages for the whole process. A first touch of fresh memory is the
// main cost of reading and analysing a large record (the kernel faults it in page by page), and
// glibc's allocator puts its large blocks on transparent huge pages when its tunable
// glibc.malloc.hugetlb says so. Tunables are read only when a process starts, so a program
// that does the heavy work starts itself once more with the tunable set.
#pragma once

namespace tavlon::app {

// Starts the running program again (same arguments, same environment but for the tunable)
// when one of its arguments names a large file or a folder, the system offers huge pages, the
// allocator knows the tunable and it is not set yet (the user's own setting is kept). Returns
// only when it did not: then the program goes on as it was started. A small record is not
// worth the second start.
void StartWithHugePages(int argc, char** argv);

}  // namespace tavlon::app
