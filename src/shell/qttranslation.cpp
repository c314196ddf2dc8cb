/*
 * Switches Qt's own texts and the default locale to the session's language. The translator is a
 * named child of the application object, so a later call finds the earlier one by that name and
 * replaces it.
 */
#include "shell/qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vn::shell {

namespace {
const char* const kTranslatorName = "vn-qt-translation";
}

bool loadQtTranslation(bool english)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    // A later start in the same process (tests) changes the language.
    if (auto* earlier = app->findChild<QTranslator*>(QString::fromLatin1(kTranslatorName), Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(earlier);
        delete earlier;
    }
    // English needs no translator: with the earlier one gone, Qt shows its built-in texts.
    if (english)
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(QString::fromLatin1(kTranslatorName));
    if (!translator->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void useSessionLocale(bool english)
{
    QLocale locale = english ? QLocale(QLocale::English, QLocale::UnitedStates)
                             : QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    // The C locale's options omit group separators, so 1234 is not written as 1,234.
    locale.setNumberOptions(QLocale::c().numberOptions());
    QLocale::setDefault(locale);
}

} // namespace vn::shell
