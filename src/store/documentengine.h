#pragma once
// A document engine: the widgetless side of a document screen, over its
// document set. The document toolbar drives every engine through these
// steps alone (`CmdMenu::bind`), so a screen names its engine once instead
// of forwarding each button to it.
//
// Every step has the plain document set's behaviour by default; an engine
// overrides the steps where its kind has rules of its own (defaults for a
// new document, documents that may no longer change, a save that writes
// more than the set, a delete that gives something back).

#include "store/documentset.h"
#include "store/result.h"

#include <QString>

namespace vn::store {

class DocumentEngine {
public:
    virtual ~DocumentEngine() = default;

    // The header and line sets the engine keeps.
    virtual DocumentSet& set() = 0;

    // Opens the sets on the first document.
    virtual Status open() { return set().open(); }
    // Starts a new document with its previewed number and the kind's
    // defaults. When the header does not stand on the new row afterwards,
    // nothing was started; when it does, the document stands even where a
    // default could not be filled (the failure says which), to be
    // completed by hand.
    virtual Status startNew() { return set().appendNew(); }
    // Whether the current document may be edited or deleted; a refusal
    // carries the message the user is shown.
    virtual Status mayEdit() { return Status::ok(); }
    virtual Status mayDelete() { return Status::ok(); }
    // Stores the current document and answers its number; on failure
    // nothing is stored and the entries stay (DocumentSet::save).
    virtual Result<QString> save() { return set().save(); }
    // Deletes the current document and takes back what it moved.
    virtual Status remove() { return set().remove(); }
    // Drops every pending change of the current document.
    virtual void undo() { set().undo(); }
};

// The plain document set as an engine: a kind with no rules beyond the
// set's own.
class PlainDocument final : public DocumentEngine {
public:
    explicit PlainDocument(DocumentSet& set) : m_set(set) {}
    DocumentSet& set() override { return m_set; }

private:
    DocumentSet& m_set;
};

} // namespace vn::store
