#pragma once
// Case-record templates (`cgsample`): a doctor's ready-made diagnoses,
// treatments and medicines that a visit copies. Header `illsample_v` with
// the line sets `isitemm_v`, `isitemh_v`, `isitem_v`, one document of the
// kind "cgsample" (serial numbers skip those stored; a typed number is
// checked again inside the save). The save stamps every line with the
// number, date and doctor, drops lines without a code and numbers the
// rest 1 … n; a template another station saved since it was read is
// refused, never overwritten. Each save and delete writes its change-log
// entry.

#include "clinic/visit.h"

namespace vn::clinic {

// How case templates are numbered.
inline constexpr core::NumberingKind kTemplateNumbering{
    .name = "cgsample", .modeString = '5', .modePos = core::m5_278_cgsamplemode, .letterString = '5',
    .letterPos = core::m5_279_cgsampleletter, .checked = true, .counterTable = "rg.rgseqno", .counterField = "illseqno",
    .documentTable = "rg.illsample", .numberField = "tradeno", .datedTable = nullptr};

store::DocumentKind templateKind(const core::Globals& g);

class TemplateRecord final : public store::DocumentEngine {
public:
    TemplateRecord(core::Globals& g, store::DataSession& session);
    ~TemplateRecord() override;
    TemplateRecord(const TemplateRecord&) = delete;
    TemplateRecord& operator=(const TemplateRecord&) = delete;

    store::Status open() override;
    store::DocumentSet& set() override { return *m_set; }
    store::Cursor& header() const;
    store::Cursor& lines(VisitPage page) const;
    bool typedNumbers() const;

    // A new template dated the working date; newDefaults dates a row the
    // set has just added.
    store::Status startNew() override;
    store::Status newDefaults();
    store::Status lineEntered(VisitPage page, int row);
    // The doctor's name (blank when not on file).
    QString doctorName() const;
    store::Result<QString> save() override;
    store::Status remove() override;
    store::Status goTo(const QString& number);

private:
    store::Status cleanLines();
    core::Globals& m_g;
    store::DataSession& m_session;
    std::unique_ptr<store::DocumentSet> m_set;
};

} // namespace vn::clinic
