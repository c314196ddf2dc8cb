#pragma once
// `newctm` (客戶資料線上新增): the quick customer entry a document form
// opens for a customer code not on file. It stores the one customer in a
// transaction of its own, checking the code again there (a code another
// station stored meanwhile is refused with "此編號已存在檔內"), and answers
// the new code, or "NOSHOW" when cancelled. After a failed save it stays
// open with the entry. It needs the customer master's right to add.

#include "framework/stdforms.h"
#include "store/result.h"

#include <QHash>

class QLineEdit;

namespace vn::framework {
class ScreenRegistry;
}
namespace vn::store {
class Store;
}

namespace vn::trade {

// The customer master's function, whose add right the quick entry needs.
inline constexpr framework::MenuPosition kCustomerMasterFunction{6, 1};

// Stores a new customer from field values (st.ctm field names; unknown
// names are left out): the code must be given and not on file; the short
// name is cut to its ten positions on a character boundary (the name's
// first ten when none is given). Answers the stored code.
store::Result<QString> storeQuickCustomer(store::Store& st, const QVariantMap& values);

class NewCtmForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit NewCtmForm(framework::FormEnv& env);
    QLineEdit* field(const QString& name) const { return m_fields.value(name); }
    // OK: stores the customer; on success answers its code and closes.
    bool ok();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QHash<QString, QLineEdit*> m_fields;
};

void registerNewCtm(framework::ScreenRegistry& registry);

} // namespace vn::trade
