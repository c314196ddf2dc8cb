#pragma once
// The touch front end's settings. The tiles and buttons read flags by
// string and position ("string 6 position 208", "main 300"); those
// positions are the touch front end's own, kept in strings of their own
// (Globals::_xtsmark…, saved in the settings file) that start as "0"
// everywhere (string j, the screen's own texts, blank), because in this system the same places hold other settings
// (the cheque switch, the caller-ID mode, the customer captions). Only the
// few positions that mean the same thing in both read the system's:
// main 31 (the year style), 40 (passwords), 250-252 (decimals), 274 (dealer
// prices), 328 (cost basis) and string 0 position 97 (English texts).
//
//   touch::TouchSettings ts(g);
//   if (ts.is("6", 208, u'0')) …              // string 6 position 208
//   const int tries = ts.number("0", 177, 2);   // positions 177-178
//   ts.position("m", 300)                       // main 300

#include "core/globals.h"
#include "store/result.h"

#include <QString>

#include <optional>

namespace vn::settings {
struct PositionRow;
}

namespace vn::touch {

class TouchSettings {
public:
    explicit TouchSettings(const core::Globals& g) : m_g(g) {}

    // The `len` characters from `pos` (1-based) of string `string`: "m" (or
    // blank) the main string, "0", "2".."9", "a".."j" the others, case
    // ignored; fewer past the end. A range lying wholly in the shared
    // positions reads the system's strings, any other the touch strings.
    QString position(const QString& string, int pos, int len = 1) const;
    // Whether the one character at the position is `c`.
    bool is(const QString& string, int pos, QChar c) const { return character(nameOf(string), pos) == c; }
    // The one character at the position as position(string, pos) reads
    // it, read in place: the touch chain asks dozens of positions a touch.
    // `name` is the string's one-character name, main as 'm'; nothing past
    // the end of the string.
    std::optional<QChar> character(QChar name, int pos) const;
    // The one-character name of a string as position() takes it, main as 'm'.
    static QChar nameOf(const QString& string);
    // The characters read as a number, as the settings' two-digit fields
    // are meant: leading blanks skipped, the leading digits taken; 0 when
    // there are none (blank, "  ", "ab").
    int number(const QString& string, int pos, int len) const;
    // Whether the position means the same in the system's settings.
    static bool sharedWithSystem(const QString& string, int pos) { return sharedWithSystem(nameOf(string), pos); }
    static bool sharedWithSystem(QChar name, int pos);

    // The screen's own values (touch string j).
    // The second-screen viewer's program: an absolute path, or empty when
    // none is set or the text is not an absolute path.
    QString viewerPath() const;
    QString walkInCustomer() const;
    // The class of the goods tiles the host lays out ("thobj" when blank).
    QString tileClass() const;
    int polePort() const;
    int eightDigitPort() const;
    // The name this station's second-screen rows go under: the setting, or
    // the computer's host name when blank.
    QString station() const;
    // Which buttons the sales screen orders by: the goods tiles, the kinds
    // layout (menus, kinds, goods and option windows) or the menu-page
    // layout (menu pages, menu goods, tastes and flavours).
    enum class OrderingLayout { Tiles, Kinds, MenuPages };
    OrderingLayout orderingLayout() const;
    // Whether the table plan shows the area tiles (`vntablebtn` over
    // `tstablea`) rather than one button per table (`tablebtn`).
    bool areaTablePlan() const;
    // Minutes after which another station may take over a table claimed by
    // a station that stopped answering (default 30).
    int claimStaleMinutes() const;
    // A colour number kept in nine digits at `pos` of string j; `fallback`
    // when blank or 0.
    int colourAt(int pos, int fallback) const;

private:
    const core::Globals& m_g;
};

// Positions of the screen's own values in touch string j.
inline constexpr int tsj_1_viewer = 1;          // 200 bytes
inline constexpr int tsj_201_walkin = 201;      // 10
inline constexpr int tsj_211_tileclass = 211;   // 10
inline constexpr int tsj_221_poleport = 221;    // 2
inline constexpr int tsj_223_eightport = 223;   // 2
inline constexpr int tsj_231_station = 231;     // 40
inline constexpr int tsj_271_layout = 271;      // 1: blank/0 tiles, 1 kinds, 2 menu pages
inline constexpr int tsj_272_areaplan = 272;    // 1: "1" area tiles
inline constexpr int tsj_281_fontstring = 281;  // 40: lcFont_Default_String
inline constexpr int tsj_321_fontname = 321;    // 30: lcFont_Default_name
inline constexpr int tsj_351_fontsize = 351;    // 3: lnFont_Default_size
inline constexpr int tsj_354_fontmark = 354;    // 1: lcFont_Default_mark
// Colour numbers, nine digits each.
inline constexpr int tsj_361_menuback = 361;    // lnTmbtn_default_color
inline constexpr int tsj_370_kindback = 370;    // lnTkbtn_default_color
inline constexpr int tsj_379_goodsback = 379;   // lnTgbtn_default_color
inline constexpr int tsj_388_optionback = 388;  // lnTsmbtn_default_color
inline constexpr int tsj_397_savecolor = 397;   // _xSavecolor
inline constexpr int tsj_406_usecolor = 406;    // _xUseColor
inline constexpr int tsj_415_paycolor = 415;    // _xPayColor
inline constexpr int tsj_424_emptycolor = 424;  // _xEmptyColor
inline constexpr int tsj_433_combcolor = 433;   // _xCombcolor
inline constexpr int tsj_442_stale = 442;       // 3: claim stale minutes

// Writes the touch settings screen's values into the touch strings and
// saves the settings file; a refused value (a viewer path that is not
// absolute) or a failed save changes nothing and answers the message.
store::Status saveTouchSettings(core::Globals& g, const QList<settings::PositionRow>& table,
                                const QHash<QString, QVariant>& values);

} // namespace vn::touch
