#pragma once
// `getimage`: a picture-path field with a preview and a button that picks a
// jpg file while adding or editing. `msmail`: a button that hands one
// message (address, subject, text, one attachment) to the desktop's mail
// composer, where the user checks and sends it.

#include "framework/entryfields.h"

#include <QLabel>
#include <QPushButton>

namespace vn::framework {

class GetImage : public QWidget, public FormControl {
    Q_OBJECT
public:
    GetImage(const QString& name, QWidget* parent);
    GetKey* getkey1() const { return m_path; }
    QLabel* image1() const { return m_image; }
    QPushButton* scmdbtn1() const { return m_pick; }
    // Binds the path field.
    void bind(const QString& alias, const QString& field) { m_path->text1()->bind(alias, field); showPicture(); }
    // Shows the file the path field names (an empty preview when it is no readable picture).
    void showPicture();
    bool hasPicture() const;
    // The pick button: false outside adding and editing or when cancelled.
    bool pick();
    void applyMode(int pcondflag) override;
    void refreshValue() override;

private:
    GetKey* m_path;
    QLabel* m_image;
    QPushButton* m_pick;
};

class MsMail : public QWidget {
    Q_OBJECT
public:
    MsMail(StdForms& form, const QString& name, QWidget* parent = nullptr);
    QString pmailaddr;
    QString pmaisub;
    QString pmailtext;
    QString pmailattach;
    QPushButton* scmdbtn1() const { return m_button; }
    // Hands the message over; false (with the message shown) when no
    // composer could be started. pkeyvalue of the form set tells the same.
    bool send();

private:
    StdForms& m_form;
    QPushButton* m_button;
};

} // namespace vn::framework
