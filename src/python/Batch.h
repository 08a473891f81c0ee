// The batch summary from Python: a local run on the engine's worker threads, and the pieces a
// cluster runs instead (the entries to summarise, one entry's rows on a worker, the rows put in
// order and ranked on the client).
#pragma once

#include <pybind11/pybind11.h>

namespace tavlon::python {

void BindBatch(pybind11::module_& m);

}  // namespace tavlon::python
