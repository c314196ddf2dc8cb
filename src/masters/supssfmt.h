#pragma once
// `supssfmt` ("廠商資料查詢"): the supplier query window. Five criteria,
// one at a time: a code on file answers itself (10 positions); a business
// number answers the first supplier holding it, or nothing; a phone, name
// or company address opens the list `looksup` over the suppliers found
// (also for one or none) and answers what the list answers ("NOSHOW" when
// cancelled). Cancel answers "NOSHOW"; all five blank answer nothing.

#include "framework/stdforms.h"
#include "masters/suppliers.h"

class QLineEdit;

namespace vn::framework {
class FGetKey;
class MatchList;
struct MatchSet;
}

namespace vn::masters {

class SupSsfmt : public framework::StdForms {
    Q_OBJECT
public:
    explicit SupSsfmt(framework::FormEnv& env);
    QLineEdit* criterion(SupplierCriterion c) const;
    // OK: false while the code is not on file (the window stays open).
    bool confirm();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::FGetKey* m_code;
    QList<QLineEdit*> m_fields;   // in the order of SupplierCriterion
};

// `looksup` ("廠商資料瀏覽視窗"): the suppliers a query found; a pick answers
// the supplier code, a cancel "NOSHOW".
std::unique_ptr<framework::MatchList> lookSup(framework::FormEnv& env, const framework::MatchSet* set);

} // namespace vn::masters
