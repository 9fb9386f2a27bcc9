// The Python module quorix._quorix: a run card given as a dictionary (the
// card's keys, tables as nested dictionaries) read by the card's own reader,
// the run session behind it, and its events handed over as numpy arrays in
// batches.  The pure-Python package quorix (quorix/__init__.py) builds the
// user's interface on these few calls.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "tools/card.h"
#include "tools/card_keys.h"
#include "tools/run_session.h"
#include "tools/summary.h"

namespace py = pybind11;
using quorix::tools::session_error;

namespace {

// Deeper than any card (and than a dictionary that holds itself): refused
// before the conversion recurses further.
constexpr int deepest_nesting = 64;

// A Python value as a TOML node: dictionaries become tables, lists and
// tuples arrays, bool, int, float and str their TOML types (numpy scalars by
// their Python value).  Anything else is refused, naming the key.
std::unique_ptr<toml::node> toml_node(const py::handle& value, const std::string& key, const std::string& where,
                                      int depth);

void fill_table(const py::dict& d, toml::table& out, const std::string& prefix, const std::string& where,
                int depth = 0) {
  for (const auto& [k, v] : d) {
    if (!py::isinstance<py::str>(k))
      throw session_error(quorix::tools::usage_error,
                          where + ": " + prefix + "a key must be a string, not " + std::string(py::repr(k)));
    const std::string key = k.cast<std::string>();
    if (v.is_none()) continue;  // None: the key is not given
    out.insert(key, std::move(*toml_node(v, prefix + key, where, depth + 1)));
  }
}

std::unique_ptr<toml::node> toml_node(const py::handle& value, const std::string& key, const std::string& where,
                                      int depth) {
  if (depth > deepest_nesting)
    throw session_error(quorix::tools::usage_error,
                        where + ": " + key + ": nested deeper than " + std::to_string(deepest_nesting) + " levels");
  if (py::isinstance<py::dict>(value)) {
    auto t = std::make_unique<toml::table>();
    fill_table(value.cast<py::dict>(), *t, key + ".", where, depth);
    return t;
  }
  if (py::isinstance<py::bool_>(value) || py::isinstance(value, py::module_::import("numpy").attr("bool_")))
    return std::make_unique<toml::value<bool>>(PyObject_IsTrue(value.ptr()) == 1);
  if (py::isinstance<py::str>(value)) return std::make_unique<toml::value<std::string>>(value.cast<std::string>());
  if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value) || py::isinstance<py::array>(value)) {
    auto a = std::make_unique<toml::array>();
    for (const auto& item : py::reinterpret_borrow<py::iterable>(value)) {
      auto n = toml_node(item, key, where, depth + 1);
      a->push_back(std::move(*n));
    }
    return a;
  }
  if (py::isinstance<py::int_>(value) || py::hasattr(value, "__index__")) {
    const py::int_ i = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
    if (!i) throw py::error_already_set();
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(i.ptr(), &overflow);
    if (overflow != 0)
      throw session_error(quorix::tools::usage_error,
                          where + ": " + key + ": " + std::string(py::str(value)) + " is too large for an integer");
    return std::make_unique<toml::value<int64_t>>(v);
  }
  if (py::isinstance<py::float_>(value) || py::hasattr(value, "__float__")) {
    const double v = PyFloat_AsDouble(value.ptr());
    if (v == -1.0 && PyErr_Occurred()) throw py::error_already_set();
    return std::make_unique<toml::value<double>>(v);
  }
  throw session_error(quorix::tools::usage_error, where + ": " + key + ": a value of type " +
                                                      std::string(py::str(value.get_type().attr("__name__"))) +
                                                      " is no card value");
}

// The request a dictionary makes, read as a card named `where`.
quorix::tools::run_request request_of(const py::dict& keys, const std::string& where) {
  toml::table table;
  fill_table(keys, table, "", where);
  quorix::tools::card_result r = quorix::tools::read_card_table(table, where);
  if (r.status != 0) throw session_error(r.status, r.error);
  return r.request;
}

// A vector handed to numpy without a copy: the array owns it.
template <typename T>
py::array_t<T> to_array(std::vector<T>&& v, std::vector<py::ssize_t> shape) {
  auto* owned = new std::vector<T>(std::move(v));
  py::capsule free_it(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>(shape, owned->data(), free_it);
}

// Events generated between two looks for a pending signal.
constexpr int64_t signal_check_events = 4096;

// The library's records are shared by the whole process: one call into it
// at a time, whichever Python thread makes it.  The lock is always taken
// with the interpreter's lock released, so that no thread holds the
// interpreter while it waits for the library; it is recursive for a signal
// handler that calls in between two pieces of a batch.
std::recursive_mutex library_lock;
template <typename F>
auto locked(F f) {
  py::gil_scoped_release released;
  std::lock_guard<std::recursive_mutex> hold(library_lock);
  return f();
}

class session {
 public:
  session(const std::string& card_file, const py::dict& keys) {
    quorix::tools::card_result card;
    if (!card_file.empty()) {
      card = quorix::tools::read_card(card_file);
      if (card.status != 0) throw session_error(card.status, card.error);
    }
    const quorix::tools::run_request options = request_of(keys, "arguments");
    locked([&] { s_ = std::make_unique<quorix::tools::run_session>(card.request, card_file, options, "arguments"); });
  }

  // One batch of consecutive events: (number of its first event, weights
  // (n,), leptons (n, 2, 4), photons (m, 4), photon counts (n,), the
  // cross-section and its error after it in nb).  The library is held for
  // the whole batch; between pieces of it pending signals are looked at,
  // so that Ctrl-C (KeyboardInterrupt) is seen within a batch.
  py::tuple next(int64_t count) {
    quorix::tools::event_batch batch;
    int64_t first = 0;
    double xsec = 0, error = 0;
    bool signalled = false;
    {
      py::gil_scoped_release released;
      std::lock_guard<std::recursive_mutex> hold(library_lock);
      first = live().events_done() + 1;
      for (int64_t left = count; left > 0 && !signalled;) {
        const int64_t made = live().next(std::min(left, signal_check_events), batch, true);
        if (made == 0) break;
        left -= made;
        py::gil_scoped_acquire python;
        signalled = PyErr_CheckSignals() != 0;
      }
      if (!signalled && !batch.weights.empty()) live().cross_section(xsec, error);
    }
    if (signalled) throw py::error_already_set();
    const auto n = static_cast<py::ssize_t>(batch.weights.size());
    const auto m = static_cast<py::ssize_t>(batch.photons.size() / 4);
    return py::make_tuple(first, to_array(std::move(batch.weights), {n}), to_array(std::move(batch.leptons), {n, 2, 4}),
                          to_array(std::move(batch.photons), {m, 4}), to_array(std::move(batch.photon_counts), {n}),
                          xsec, error);
  }

  py::tuple cross_section() {
    double x = 0, e = 0;
    locked([&] { live().cross_section(x, e); });
    return py::make_tuple(x, e);
  }
  std::string finish() {
    return locked([&] { return quorix::tools::summary_json(live().finish()); });
  }
  void close() {
    locked([&] { s_.reset(); });
  }
  int64_t events() {
    return locked([&] { return live().events(); });
  }
  int64_t events_done() {
    return locked([&] { return live().events_done(); });
  }
  int32_t seed() {
    return locked([&] { return live().seed(); });
  }
  std::string generator() {
    return locked([&] { return std::string(live().generator_name()); });
  }
  bool finished() {
    return locked([&] { return live().finished(); });
  }
  py::list histograms() {
    std::vector<quorix::tools::store_histogram> all = locked([&] { return live().histograms(); });
    py::list out;
    for (auto& h : all) {
      const auto n = static_cast<py::ssize_t>(h.bins);
      py::dict d;
      d["id"] = h.id;
      d["title"] = h.title;
      d["low"] = h.low;
      d["high"] = h.high;
      d["entries"] = h.entries;
      d["values"] = to_array(std::move(h.values), {n});
      d["errors"] = to_array(std::move(h.errors), {n});
      d["underflow"] = h.underflow;
      d["overflow"] = h.overflow;
      out.append(d);
    }
    return out;
  }

 private:
  quorix::tools::run_session& live() {
    if (!s_) throw session_error(quorix::tools::usage_error, "the generator is closed");
    return *s_;
  }
  std::unique_ptr<quorix::tools::run_session> s_;
};

}  // namespace

PYBIND11_MODULE(_quorix, m) {
  m.doc() = "QUORIX run sessions (use the package quorix)";
  static py::exception<session_error> error(m, "Error");
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const session_error& e) {
      py::object exc = py::reinterpret_borrow<py::object>(error.ptr())(py::str(e.what()));
      exc.attr("status") = e.status;
      PyErr_SetObject(error.ptr(), exc.ptr());
    }
  });
  py::class_<session>(m, "Session")
      .def(py::init<const std::string&, const py::dict&>(), py::arg("card_file"), py::arg("keys"))
      .def("next", &session::next, py::arg("count"))
      .def("cross_section", &session::cross_section)
      .def("finish", &session::finish)
      .def("close", &session::close)
      .def("histograms", &session::histograms)
      .def_property_readonly("events", &session::events)
      .def_property_readonly("events_done", &session::events_done)
      .def_property_readonly("seed", &session::seed)
      .def_property_readonly("generator", &session::generator)
      .def_property_readonly("finished", &session::finished);
  m.def(
      "check_keys",
      [](const py::dict& keys) {
        // The keys read as a card would be, without a run.
        request_of(keys, "arguments");
      },
      py::arg("keys"));
  m.def(
      "check_summary",
      [](const std::string& path) {
        quorix::tools::run_summary s;
        std::string why;
        if (!quorix::tools::read_summary(path, s, why)) throw session_error(quorix::tools::file_error, why);
      },
      py::arg("path"));
}
