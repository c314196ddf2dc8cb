#pragma once
// The small windows of the customer master: the contact's detail text
// `recform_uv`, its six attachments `ctmitemcphoto`, and the picture zoom
// `photobrowse`. The first two work on the current row of the contact log
// and take input only while the customer is being added or edited; what
// they change stays in the buffered row, saved or undone with the customer.

#include "framework/stdforms.h"

class QLabel;
class QPlainTextEdit;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::masters {

// What the contact-log windows work on: the log's current row and the
// customer screen's mode (cCondflag).
struct ContactRow {
    store::Cursor* log = nullptr;
    int condflag = 2;
};

class RecFormUv : public framework::StdForms {
    Q_OBJECT
public:
    RecFormUv(framework::FormEnv& env, ContactRow row);
    QPlainTextEdit* memo() const { return m_memo; }
    // Takes the text into the row (when the customer is being edited) and closes.
    void closeWindow();

private:
    ContactRow m_row;
    QPlainTextEdit* m_memo;
};

class CtmItemCPhoto : public framework::StdForms {
    Q_OBJECT
public:
    CtmItemCPhoto(framework::FormEnv& env, ContactRow row);
    // The file button of picture box n (1 to 6): false when refused or cancelled.
    bool choose(int n);
    QString path(int n) const;
    // Double-clicking picture box n opens the zoom window on its path.
    void zoom(int n);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void show(int n);
    ContactRow m_row;
    QList<QLabel*> m_paths;
    QList<QLabel*> m_pictures;
};

// `photobrowse` (field name, path, mode): the picture scaled by main
// setting 287 ("0" keeps its proportions); it stores nothing.
class PhotoBrowse : public framework::StdForms {
    Q_OBJECT
public:
    explicit PhotoBrowse(framework::FormEnv& env);
    QLabel* picture() const { return m_picture; }
    bool keepsProportions() const;

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLabel* m_picture;
};

// Chooses a JPG picture through the desktop and answers its path as stored
// (customers.h storedPicturePath); empty when cancelled or refused (the
// refusal shown).
QString choosePicture(framework::StdForms& form);

// Opens the screen registered as `name` from `form` (modal unless it is
// registered modeless); false when no such screen is registered.
bool openByName(framework::StdForms& form, const QString& name, const QVariantList& args);

void registerCustomerWindows(framework::ScreenRegistry& registry);

} // namespace vn::masters

Q_DECLARE_METATYPE(vn::masters::ContactRow)
