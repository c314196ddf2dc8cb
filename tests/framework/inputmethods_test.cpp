// The desktop's input methods as keyboard layouts, through an injected runner.
#include "framework/inputmethods.h"

#include <gtest/gtest.h>

using namespace vn::framework;

namespace {

// Stands in for running the two programs: it answers from the two state strings and records each
// command line in order.
struct Runner {
    QString fcitxState;    // what fcitx5-remote prints; empty: not running
    QString ibusEngine;    // what `ibus engine` prints; empty: not running
    QStringList calls;
    // The lambda captures this, so the Runner has to outlive all use of the returned function.
    InputMethodRunner fn()
    {
        return [this](const QString& program, const QStringList& args, QString* out) {
            // With no arguments the join leaves a trailing blank; trimming it records a bare probe
            // as "fcitx5-remote".
            calls.append(QString(program + u' ' + args.join(u' ')).trimmed());
            const QString answer = program == u"fcitx5-remote" ? fcitxState : ibusEngine;
            if (answer.isEmpty())
                return -1;
            if (out)
                *out = answer;
            return 0;
        };
    }
};

TEST(InputMethods, WhicheverRunsSwitchesUsThenZhuyin)
{
    // An ibus engine found running is put back as it was, German included, but a found "chewing"
    // gives xkb:us::eng; fcitx answering "0" leaves the switching to ibus.
    const struct {
        const char* fcitx;
        const char* ibus;
        QStringList switched;   // after the probes: the calls of decl_activekb
    } cases[] = {
        {"1", "", {"fcitx5-remote -s keyboard-us", "fcitx5-remote -s chewing"}},
        {"", "xkb:de::ger", {"ibus engine xkb:de::ger", "ibus engine chewing"}},
        {"", "chewing", {"ibus engine xkb:us::eng", "ibus engine chewing"}},
        {"0", "xkb:us::eng", {"ibus engine xkb:us::eng", "ibus engine chewing"}},
    };
    for (const auto& c : cases) {
        Runner r{c.fcitx, c.ibus};
        auto layouts = installKeyboardLayouts(r.fn());
        ASSERT_TRUE(layouts) << c.fcitx << c.ibus;
        // The number of probes differs by row, so they are counted and skipped.
        const int probes = int(r.calls.size());
        decl_activekb(*layouts);
        EXPECT_EQ(r.calls.mid(probes), c.switched);
    }
    Runner none;
    EXPECT_FALSE(installKeyboardLayouts(none.fn()));
    EXPECT_EQ(none.calls, (QStringList{"fcitx5-remote", "ibus engine"}));
}

} // namespace
