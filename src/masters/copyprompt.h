#pragma once
// The copy-from prompts `ctmcopy` ("客戶資料拷貝視窗") and `supcopy`
// ("廠商資料拷貝視窗"): one code field with its picker, checked against the
// master; OK answers the code padded or cut to 10 positions (10 blanks for
// a blank field), cancel the empty string. A code not on file is refused by
// the field and cannot be confirmed.

#include "framework/lookup.h"
#include "framework/stdforms.h"

class QPushButton;

namespace vn::masters {

struct CopyPromptSpec {
    QString caption;        // the window's caption
    QString fieldCaption;   // "客戶代號", "廠商代號"
    framework::LookupSpec lookup;
};
CopyPromptSpec customerCopyPrompt();
CopyPromptSpec supplierCopyPrompt();

class CopyPrompt : public framework::StdForms {
    Q_OBJECT
public:
    CopyPrompt(framework::FormEnv& env, const CopyPromptSpec& spec);
    framework::FGetKey* code() const { return m_code; }
    // OK: false while the field refuses its code (the window stays open).
    bool confirm();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::FGetKey* m_code;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace vn::masters
