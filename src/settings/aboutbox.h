#pragma once
// `versview`: the about box. Product title by industry and edition code,
// the version, the company, the maker's web and mail links, and the adjust
// button for its script while the program folder holds `sysinit.set`.

#include "framework/stdforms.h"

#include <QUrl>

namespace vn::reporting {
class AdjustActions;
}

namespace vn::settings {

// The maker's addresses, product values.
inline constexpr char16_t kMakerWeb[] = u"https://www.vornalt.com.tw";
inline constexpr char16_t kMakerMail[] = u"service@vornalt.com.tw";

// "禾澄" + the title of main 339 and the edition code (253, 262, 374).
QString productTitle(const core::Globals& g);

struct SettingsHooks;

class VersView : public framework::StdForms {
    Q_OBJECT
public:
    // `hooks` answers whether the adjustment script may be edited (none: only with passwords off).
    explicit VersView(framework::FormEnv& env, const SettingsHooks* hooks = nullptr);
    QString valueText(const QString& name) const;   // "product", "version", "company"
    bool adjustShown() const;
    bool openWeb();
    bool openMail();
    void adjust();
    // The desktop's browser; replaceable in tests.
    std::function<bool(const QUrl& url)> openUrl;
    // The script editor; the desktop's when unset.
    reporting::AdjustActions* actions = nullptr;

protected:
    void load() override;

private:
    const SettingsHooks* m_hooks;
};

} // namespace vn::settings
