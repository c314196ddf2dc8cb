#pragma once
// The steps of a document number, one enum for every numbering: the
// document set's kinds and the counters of the core numbering alike.

namespace vn::store {

enum class NumberStep {
    Preview,    // the next number: nothing stored, nothing locked
    Take,       // the number stored under the counter's lock, for the save
    HandBack,   // give back the number taken for a save that failed, when it is the last one taken
};

} // namespace vn::store
