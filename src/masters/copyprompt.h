#pragma once
// The code prompts: one code field with its picker, checked against the
// master; OK answers the code padded or cut to its width (blanks for a
// blank field), cancel the empty string. The copy-from prompts `ctmcopy`
// ("客戶資料拷貝視窗"), `supcopy` ("廠商資料拷貝視窗") and `goodref`
// ("貨品基本拷貝資料輸入") take a code on file (another is refused by the
// field and cannot be confirmed); `goodadd` ("貨品基本資料新增輸入") takes
// a new one and refuses a code on file.

#include "framework/lookup.h"
#include "framework/stdforms.h"

class QPushButton;

namespace vn::masters {

struct CopyPromptSpec {
    QString caption;        // the window's caption
    QString fieldCaption;   // "客戶代號", "廠商代號"
    framework::LookupSpec lookup;
    int width = 10;         // positions of the answer
    bool newCode = false;   // add mode: the code must not be on file yet
};
CopyPromptSpec customerCopyPrompt();
CopyPromptSpec supplierCopyPrompt();
CopyPromptSpec goodsCopyPrompt();
CopyPromptSpec goodsCodePrompt();

class CopyPrompt : public framework::StdForms {
    Q_OBJECT
public:
    CopyPrompt(framework::FormEnv& env, const CopyPromptSpec& design);
    framework::FGetKey* code() const { return m_code; }
    // OK: false while the field refuses its code (the window stays open).
    bool confirm();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    CopyPromptSpec m_design;
    framework::FGetKey* m_code;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace vn::masters
