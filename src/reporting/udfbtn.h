#pragma once
// `udfbtn`: a button whose click runs the user script named after the button
// followed by "_click" (a button named "savebtn" runs "savebtn_click"). The
// script is looked up by exact name in the scripts folder and runs in the
// screen-script sandbox with the button's form as ooKey (framework/scripthost.h),
// so it can change captions and visibility but reach no file, process or data.

#include "store/result.h"

#include <QPushButton>

namespace vn::framework {
class StdForms;
}

namespace vn::reporting {

class UdfBtn : public QPushButton {
    Q_OBJECT
public:
    // `name` is the button's object name, which names its script.
    UdfBtn(framework::StdForms& form, const QString& name, QWidget* parent = nullptr);

    // The script's name: the button's name and "_click".
    QString scriptName() const;
    // The click: runs the script. A missing script is reported to the user
    // with "W程式檔" + the script's name + "未建立,請先建立!"; a script that
    // fails with its failure (naming the line). Both also come back here.
    store::Status run();

private:
    framework::StdForms& m_form;
};

} // namespace vn::reporting
