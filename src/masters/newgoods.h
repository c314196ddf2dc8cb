#pragma once
// `newgoods` ("貨品資料線上新增"): the quick goods add of the goods field of
// document lines. Opened with the typed text, it shows one new goods row of
// `goods_uv` with the code and the barcode prefilled from it; OK stores the
// row in one transaction and answers the code at its full width, refusing
// a code on file (also one another station stored meanwhile); cancel, or a
// save that fails, answers "NOSHOW" and leaves no row.

#include "framework/stdforms.h"

class QPushButton;

namespace vn::framework {
class FGetKey;
}

namespace vn::masters {

class NewGoods : public framework::StdForms {
    Q_OBJECT
public:
    explicit NewGoods(framework::FormEnv& env);
    store::Cursor* goods() const;
    framework::FGetKey* code() const { return m_code; }
    // The entry field of `field`, or nullptr.
    QWidget* field(const QString& field) const { return m_fields.value(field); }
    // OK: false while the code field refuses its code (the window stays).
    bool confirm();
    void cancel();

protected:
    store::Status openData() override;
    void afterStart(const QVariantList& args) override;

private:
    framework::FGetKey* m_code;
    QHash<QString, QWidget*> m_fields;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace vn::masters
