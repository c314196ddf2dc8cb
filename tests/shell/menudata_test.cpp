// The menu data against the system's own menus: hand-typed facts of every
// variant (pads, counts, numbering, separators, prompts, pairs), the
// function table behind every right tested, and the choice of the variant.
#include "shell/menudata.h"

#include "support/qtprint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <future>
#include <tuple>
#include <vector>

using namespace vn;
using shell::MenuItem;
using shell::MenuItemKind;
using shell::MenuVariant;

namespace {

// Looks a variant up by name for the tests. The lookup answers null for an unknown name, so the
// throw turns a mistyped name into a failed test that shows the name, instead of a null
// dereference in the caller.
const MenuVariant& variant(const char* name)
{
    const MenuVariant* v = shell::menuVariant(QString::fromUtf8(name));
    if (!v)
        throw std::runtime_error(name);
    return *v;
}

// Copies the items in their order and drops the separators, so that positions and sizes in the
// result count menu entries. Help, about, exit and the items that do nothing stay in.
QList<MenuItem> withoutSeparators(const QList<MenuItem>& items)
{
    QList<MenuItem> out;
    for (const MenuItem& i : items)
        if (i.kind != MenuItemKind::Separator)
            out.append(i);
    return out;
}

// The popup of a pad, by its number on the bar.
QList<MenuItem> padItems(const MenuVariant& v, int pad)
{
    // Pads are numbered from 1 as on the menu bar while the list counts from 0, so pad 18 is
    // pads[17]. A pad holds the name of its popup, and the items are found through that name. A
    // pad of 0 or past the end breaks the precondition of at().
    return v.popup(v.pads.at(pad - 1).popup);
}

// A popup's shape: e entry, s sub-popup, - separator, h help, a about, x exit, n nothing.
QString shape(const QList<MenuItem>& items)
{
    QString s;
    for (const MenuItem& i : items) {
        // One letter per item keeps string positions equal to item positions. There is no default
        // branch: a kind added to the enum without a letter here would drop out of the string and
        // shift what follows it.
        switch (i.kind) {
        case MenuItemKind::Entry: s += u'e'; break;
        case MenuItemKind::SubPopup: s += u's'; break;
        case MenuItemKind::Separator: s += u'-'; break;
        case MenuItemKind::Help: s += u'h'; break;
        case MenuItemKind::About: s += u'a'; break;
        case MenuItemKind::Exit: s += u'x'; break;
        case MenuItemKind::Nothing: s += u'n'; break;
        }
    }
    return s;
}

// A pad's entries in menu order with each sub-popup's entries right after
// the entry that opens it.
QList<MenuItem> padWithSubPopups(const MenuVariant& v, int pad)
{
    // Opens one level only: an item inside a sub-popup is appended as it stands, even if it opened
    // a popup itself. The header comes before its entries because the numbering tests read the
    // result as one run of numbers.
    QList<MenuItem> out;
    for (const MenuItem& i : withoutSeparators(padItems(v, pad))) {
        out.append(i);
        if (i.kind == MenuItemKind::SubPopup)
            out.append(withoutSeparators(v.popup(i.opens)));
    }
    return out;
}

// Finds the first item whose prompt matches exactly, leading and inner blanks included, or null
// when there is none. Pads are not searched. The pointer leads into the variant's own item list,
// so it holds only as long as that variant does; callers assert it before reading through it.
const MenuItem* findPrompt(const MenuVariant& v, const QString& prompt)
{
    for (const MenuItem& i : v.items)
        if (i.prompt == prompt)
            return &i;
    return nullptr;
}

// Gathers the variants as pointers in the order menuVariants() gives them. That order matters:
// several tests compare lists of variant names or of name and prompt, built by walking this list,
// with a list typed in a fixed order.
QList<const MenuVariant*> allVariants()
{
    QList<const MenuVariant*> list;
    for (const MenuVariant* v : shell::menuVariants())
        list.append(v);
    return list;
}

// Every prompt of a variant, pads included.
QStringList prompts(const MenuVariant& v)
{
    // Pads come first, then the items in table order. Items without a prompt are left out, so
    // joining or searching the list meets no empty item strings.
    QStringList list;
    for (const auto& p : v.pads)
        list.append(p.prompt);
    for (const MenuItem& i : v.items)
        if (!i.prompt.isEmpty())
            list.append(i.prompt);
    return list;
}

// One function of the table. The cells are split by tabs: 0 is the number, 1 the name, 3 the forms
// separated by commas and 4 the editions; cell 2 is not kept. The number is also the key in the
// hash.
struct FunctionRow {
    QString funno, funname;
    QStringList forms;
    QString editions;
};

// The function table: the start-up's rows and the menus' rows.
QHash<QString, FunctionRow> functionTable()
{
    QHash<QString, FunctionRow> table;
    for (const char* name : {":/menus/functions.tsv"}) {
        QFile f(QString::fromLatin1(name));
        // A table that cannot be opened is passed over and leaves the hash empty. The test that
        // uses it asserts first that the hash is not empty, so the failure is seen there.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList c = lines[i].split(u'\t');
            // The tab split keeps empty cells, so a row with an empty column still counts five. A
            // row of another length is left out, and a menu item that tests its function then
            // fails the lookup with the function number in the message.
            if (c.size() != 5)
                continue;
            // The first row of a number wins; a later row with the same number changes nothing.
            if (!table.contains(c[0]))
                table.insert(c[0], FunctionRow{c[0], c[1], c[3].split(u',', Qt::SkipEmptyParts), c[4]});
        }
    }
    return table;
}

} // namespace

// The start reads its variant on a worker while the main window asks for
// it too: threads asking at once, before any has been read, get one variant.
TEST(MenuData, AVariantAskedForByManyThreadsAtOnceIsReadOnce)
{
    // Three industries by two editions, six choices that must lead to six different variants. This
    // test is the first in the file, and gtest runs tests in the order of their definition unless
    // told otherwise, so no earlier test here has read a variant yet.
    const QList<shell::MenuChoice> choices{{"0", "001"}, {"0", "other"}, {"1", "001"},
                                          {"1", "other"}, {"other", "001"}, {"other", "other"}};
    // Keeping the futures matters: a future from std::async blocks in its destructor until its
    // task is done, so dropping each one at once would run the requests one after another.
    std::vector<std::future<const MenuVariant*>> asked;
    // Three rounds of six choices make 18 requests, three for each variant. The async policy gives
    // each its own thread; without it the library may defer the call until get() and run it on
    // this thread.
    for (int round = 0; round < 3; ++round)
        for (const shell::MenuChoice& c : choices)
            asked.push_back(std::async(std::launch::async, [c] { return &shell::menuVariantFor(c); }));
    QSet<QString> names;
    for (qsizetype i = 0; i < qsizetype(asked.size()); ++i) {
        // get() waits for the thread and hands over its pointer. Comparing addresses, not
        // contents, shows that the request and the later lookup by name reached one and the same
        // object, which two separate reads would not give.
        const MenuVariant* v = asked[std::size_t(i)].get();
        EXPECT_EQ(v, shell::menuVariant(v->name));
        EXPECT_FALSE(v->pads.isEmpty()) << v->name.toStdString();
        names.insert(v->name);
    }
    EXPECT_EQ(names.size(), choices.size());
}

// The whole read either gives the data or an error with a message. The asserts stop the test
// before a failed result is dereferenced, and the folder that does not exist shows that the error
// names the table variants.tsv.
TEST(MenuData, EveryTableReads)
{
    auto loaded = shell::loadMenuData();
    ASSERT_TRUE(loaded) << loaded.message().toStdString();
    EXPECT_EQ(loaded->variants.size(), 7);
    // A table that does not read names its row.
    auto missing = shell::loadMenuData(QStringLiteral("/nonexistent"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.message().contains(QStringLiteral("variants.tsv")));
}

namespace {

// A copy of the program's tables in a folder of its own, one cell of one
// table changed (or, with `cell` empty, the row's last cell left off), or
// every line ended as Windows ends it.
struct TableCopy {
    // The folder and everything in it are removed when the copy goes out of scope, so a result
    // loaded from it must not need the files afterwards. QTemporaryDir cannot be copied, and so
    // neither can this struct.
    QTemporaryDir dir;
    // Copies the tables out of the program's resources. The result of the copy is not looked at
    // here; a table that did not arrive makes lines() throw with its name.
    TableCopy()
    {
        for (const QString& name : QDir(QStringLiteral(":/menus")).entryList())
            QFile::copy(QStringLiteral(":/menus/") + name, dir.filePath(name));
    }
    // The split keeps empty pieces, so the text after the last line end stays as an empty last
    // string. Joining the list again gives the file back unchanged, and a list index is the line's
    // place in the file counted from 0.
    QStringList lines(const QString& table) const
    {
        QFile f(dir.filePath(table));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(table.toStdString());
        return QString::fromUtf8(f.readAll()).split(u'\n');
    }
    void write(const QString& table, const QStringList& lines)
    {
        QFile f(dir.filePath(table));
        // Files in Qt resources are read-only and QFile::copy carries the permissions over.
        // Without this the open for writing below would fail and throw.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(table.toStdString());
        // The data reaches the disk at the latest when f is destroyed at the end of this method,
        // so the loader called afterwards reads the changed table.
        f.write(lines.join(u'\n').toUtf8());
    }
    // Row `row` (from 1, the header not counted) of `table`.
    void setCell(const QString& table, int row, const char* column, const char* value)
    {
        QStringList all = lines(table);
        const QStringList header = all.first().split(u'\t');
        QStringList cells = all[row].split(u'\t');
        // A null value and an empty one differ: an empty string blanks the cell and keeps the
        // number of cells, while null removes the last cell and makes the row too short. With null
        // the column is not used and may be null too.
        if (value)
            cells[header.indexOf(QString::fromLatin1(column))] = QString::fromUtf8(value);
        else
            cells.removeLast();
        all[row] = cells.join(u'\t');
        write(table, all);
    }
};

} // namespace

// A table that does not read names its file and the line or row at fault;
// lines ended by CR LF read as the same data.
TEST(MenuData, AFaultyTableNamesItsRow)
{
    // One fault put into an otherwise good copy, and the complete message it must give. The table,
    // row and column say where the fault goes.
    struct Case {
        const char* table;
        int row;
        const char* column;
        const char* value;   // nullptr: the row's last cell left off
        const char* message;
    };
    const Case cases[] = {
        {"hotspots.tsv", 3, "x", "2,0", "hotspots.tsv row 3: a rectangle has a place and a size"},
        {"hotspots.tsv", 4, "w", "0", "hotspots.tsv row 4: a rectangle has a place and a size"},
        {"hotspots.tsv", 5, "h", "", "hotspots.tsv row 5: a rectangle has a place and a size"},
        {"hotspots.tsv", 2, "kind", "screens", "hotspots.tsv row 2: unknown kind"},
        {"hotspots.tsv", 6, "pad", "x1", "hotspots.tsv row 6: pad and bar are numbers"},
        {"hotspots.tsv", 7, nullptr, nullptr, "hotspots.tsv line 8: 17 cells, 18 expected"},
        {"variants.tsv", 2, "aboutpad", "5a", "variants.tsv row 2: the about pair is two numbers"},
        {"popups.tsv", 1, "kind", "entree", "popups.tsv row 1: unknown kind"},
        {"popups.tsv", 2, "switch", "55:1", "popups.tsv row 2: a switch reads string:position"},
        {"popups.tsv", 3, "switch", "5:1:2", "popups.tsv row 3: a switch reads string:position"},
        {"mmenu.tsv", 20, "page", "-1", "mmenu.tsv row 20: pad, bar and page are numbers"},
        {"mmenu.tsv", 21, "popup", "", "mmenu.tsv row 21: an item belongs to a popup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new copy for each case keeps the faults apart. With one shared copy an earlier fault
        // would still be there and could be reported in place of the one under test.
        TableCopy copy;
        copy.setCell(QString::fromLatin1(c.table), c.row, c.column, c.value);
        auto loaded = shell::loadMenuData(copy.dir.path());
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.message(), QString::fromUtf8(c.message));
    }

    // Only lines with text get the CR. The empty last string is what follows the final line end,
    // and a CR added there would make a further line holding nothing but CR. Since write() joins
    // with LF, each line with text ends in CR LF.
    TableCopy crlf;
    for (const QString& name : QDir(crlf.dir.path()).entryList(QDir::Files)) {
        QStringList lines = crlf.lines(name);
        for (QString& line : lines)
            if (!line.isEmpty())
                line += u'\r';
        crlf.write(name, lines);
    }
    auto windows = shell::loadMenuData(crlf.dir.path());
    auto program = shell::loadMenuData();
    ASSERT_TRUE(windows) << windows.message().toStdString();
    ASSERT_TRUE(program);
    ASSERT_EQ(windows->hotspots.size(), program->hotspots.size());
    for (qsizetype i = 0; i < program->hotspots.size(); ++i) {
        // A CR that was not taken off would stick to the last cell of a row, so the hotspots are
        // compared field by field with those of the program's own tables. The sizes are asserted
        // beforehand because both lists are read with the same index.
        const shell::Hotspot &a = windows->hotspots[i], &b = program->hotspots[i];
        EXPECT_EQ(std::tie(a.desktop, a.label, a.opens, a.funno, a.highlight, a.x, a.y, a.width, a.height),
                  std::tie(b.desktop, b.label, b.opens, b.funno, b.highlight, b.x, b.y, b.width, b.height));
    }
    ASSERT_EQ(windows->variants.size(), program->variants.size());
    for (qsizetype v = 0; v < program->variants.size(); ++v) {
        const MenuVariant &a = windows->variants[v], &b = program->variants[v];
        ASSERT_EQ(a.items.size(), b.items.size()) << b.name.toStdString();
        for (qsizetype i = 0; i < b.items.size(); ++i)
            EXPECT_EQ(std::tie(a.items[i].popup, a.items[i].prompt, a.items[i].opens, a.items[i].funno, a.items[i].switchString),
                      std::tie(b.items[i].popup, b.items[i].prompt, b.items[i].opens, b.items[i].funno, b.items[i].switchString));
    }
}

// A variant can be had in two ways: all at once through loadMenuData(), or one at a time through
// menuVariant(), which reads it on first use. Both must give the same pads and items in the same
// order, and a name that is no variant must give null.
TEST(MenuData, AVariantReadOnFirstUseEqualsTheWholeRead)
{
    auto loaded = shell::loadMenuData();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(shell::menuData().variants.size(), loaded->variants.size());
    for (const MenuVariant& whole : loaded->variants) {
        SCOPED_TRACE(whole.name.toStdString());
        const MenuVariant* v = shell::menuVariant(whole.name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v, shell::menuVariant(whole.name));   // read once, then kept
        EXPECT_EQ(v->desktop, whole.desktop);
        ASSERT_EQ(v->pads.size(), whole.pads.size());
        ASSERT_EQ(v->items.size(), whole.items.size());
        for (qsizetype i = 0; i < v->items.size(); ++i) {
            EXPECT_EQ(v->items[i].prompt, whole.items[i].prompt);
            EXPECT_EQ(v->items[i].opens, whole.items[i].opens);
            EXPECT_EQ(v->items[i].funno, whole.items[i].funno);
        }
    }
    EXPECT_EQ(shell::menuVariant(QStringLiteral("nomenu")), nullptr);
}

TEST(MenuData, PadsAndEntryCountsOfEveryVariant)
{
    // What the menu bar of one variant must show: the pad prompts from left to right and, at the
    // same index, the number of items in each pad's popup.
    struct Case {
        const char* menu;
        QStringList pads;
        QList<int> entries;   // per pad, separators not counted, sub-popups' entries not counted
    };
    // The counts include help, about and exit. The maintenance pad of mmenu has 14: eleven
    // entries, help, about and exit, which agrees with its shape in the separator test. A header
    // that opens a sub-popup counts as one.
    const QList<Case> cases{
        {"mmenu",
         {"療程", "進貨", "銷貨", "應付", "應收", "基本", "條碼", "毛利", "業績", "統計", "分錄", "傳票", "財報", "科目", "結轉",
          "選購精靈一", "選購精靈二", "維護"},
         {10, 7, 12, 5, 8, 13, 4, 2, 8, 8, 10, 3, 8, 2, 1, 19, 1, 14}},
        {"mmenu1",
         {"療程管理", "進貨管理", "銷貨管理", "應付帳款", "應收帳款", "基本資料", "標籤條碼", "成本毛利", "業績管理", "統計分析",
          "選購精靈(一)", "選購精靈(二)", "系統維護"},
         {10, 7, 12, 5, 8, 13, 4, 2, 8, 8, 18, 1, 13}},
        {"mmenu2",
         {"課程", "進貨", "銷貨", "應付", "應收", "基本", "條碼", "毛利", "業績", "統計", "分錄", "傳票", "財報", "科目", "結轉",
          "選購", "維護"},
         {10, 7, 12, 5, 8, 13, 4, 2, 8, 8, 10, 3, 8, 2, 1, 18, 14}},
        {"mmenu3",
         {"課程管理", "進貨管理", "銷貨管理", "應付帳款", "應收帳款", "基本資料", "標籤條碼", "成本毛利", "業績管理", "統計分析",
          "選購精靈", "系統維護"},
         {10, 7, 12, 5, 8, 13, 4, 2, 8, 8, 18, 13}},
        {"mmenu4",
         {"服務", "進貨", "銷貨", "應付", "應收", "基本", "條碼", "毛利", "業績", "統計", "分錄", "傳票", "財報", "科目", "結轉",
          "選購", "維護"},
         {10, 7, 12, 5, 8, 13, 4, 2, 8, 8, 10, 3, 8, 2, 1, 19, 14}},
        {"mmenu5",
         {"服務管理", "進貨管理", "銷貨管理", "應付帳款", "應收帳款", "基本資料", "標籤條碼", "成本毛利", "業績管理", "統計分析",
          "選購精靈", "系統維護"},
         {10, 7, 12, 5, 8, 13, 4, 2, 8, 8, 18, 13}},
        {"mmenux", {"銷貨管理", "進貨管理", "基本資料", "傳票管理", "自動分錄", "選購精靈", "系統維護"}, {25, 14, 19, 14, 9, 7, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        const MenuVariant& v = variant(c.menu);
        QStringList pads;
        QList<int> entries;
        // Runs from 1 since padItems() takes the number on the bar; the pad list itself is read
        // with p - 1. Both lists are collected first and compared whole, so that a failure prints
        // the complete bar beside the expected one.
        for (int p = 1; p <= v.pads.size(); ++p) {
            pads.append(v.pads[p - 1].prompt);
            entries.append(withoutSeparators(padItems(v, p)).size());
        }
        EXPECT_EQ(pads, c.pads);
        EXPECT_EQ(entries, c.entries);
    }
    // The popups' own names (never shown) where the menus give them.
    struct Popup {
        const char* menu;
        int pad;
        const char* name;
    };
    // The name need not match the prompt: pad 14 of mmenu shows 科目 but its popup is 科目管理. As a pad
    // reaches its items through this name, a changed name on one side only would leave the pad
    // without them.
    for (const Popup& p : QList<Popup>{{"mmenu", 1, "療程"},       {"mmenu", 9, "業績"},        {"mmenu", 14, "科目管理"},
                                        {"mmenu", 16, "選購精靈一"}, {"mmenu", 18, "系統維護"},  {"mmenu1", 11, "選購精靈一"},
                                        {"mmenu2", 1, "課程"},       {"mmenu2", 16, "newitem"},  {"mmenu3", 11, "newitem"},
                                        {"mmenu4", 1, "服務"},       {"mmenu5", 1, "服務管理"},  {"mmenux", 6, "選購精靈設"}})
        EXPECT_EQ(variant(p.menu).pads.at(p.pad - 1).popup, QString::fromUtf8(p.name)) << p.menu << " " << p.pad;
    // The entries inside the add-on pads' sub-popups.
    struct Subs {
        const char* menu;
        int pad;
        int inSubPopups;
    };
    // The number inside the sub-popups is the expanded list less the list of the pad itself. For
    // pad 16 of mmenu that is 96 - 19 = 77, and for pad 17 it is 9 - 1 = 8.
    for (const Subs& s : QList<Subs>{{"mmenu", 16, 77}, {"mmenu", 17, 8}, {"mmenu1", 11, 71}, {"mmenu1", 12, 8},
                                      {"mmenu2", 16, 75}, {"mmenu3", 11, 71}, {"mmenu4", 16, 77}, {"mmenu5", 11, 71}}) {
        const MenuVariant& v = variant(s.menu);
        EXPECT_EQ(padWithSubPopups(v, s.pad).size() - withoutSeparators(padItems(v, s.pad)).size(), s.inSubPopups)
            << s.menu << " pad " << s.pad;
    }
}

TEST(MenuData, AddOnNumberingRunsOnThroughTheSubPopups)
{
    // A header takes a number of its own, its entries take the next ones, and the header after
    // them goes on from there. The number therefore equals the position in the expanded list,
    // counted from 1.
    struct Case {
        const char* menu;
        int pad;
        int last;        // entries 1..last without a gap
        int padUpTo;     // pairs carry `pad` up to this entry…
        int laterPad;    // …and this pad after it
    };
    // In three variants the pad of the pair changes part of the way through one pad of the bar. In
    // mmenu1 entries 1 to 72 of pad 11 carry 11 and entries 73 to 89 carry 16; in mmenu3 and
    // mmenu5 the change comes after 54. Where padUpTo equals last, laterPad is not used.
    for (const Case& c : QList<Case>{{"mmenu", 16, 96, 96, 16},
                                      {"mmenu1", 11, 89, 72, 16},
                                      {"mmenu2", 16, 93, 93, 16},
                                      {"mmenu3", 11, 89, 54, 16},
                                      {"mmenu4", 16, 96, 96, 16},
                                      {"mmenu5", 11, 89, 54, 16}}) {
        SCOPED_TRACE(c.menu);
        const QList<MenuItem> items = padWithSubPopups(variant(c.menu), c.pad);
        // Asserted, not expected, because the loop below indexes up to c.last and would run past
        // the end of a shorter list.
        ASSERT_EQ(items.size(), c.last);
        for (int n = 1; n <= c.last; ++n) {
            EXPECT_EQ(items[n - 1].bar, n) << items[n - 1].prompt.toStdString();
            EXPECT_EQ(items[n - 1].pad, n <= c.padUpTo ? c.pad : c.laterPad) << items[n - 1].prompt.toStdString();
        }
    }
    // Pages of the settings entries of mmenu's modules, in menu order.
    QList<int> pages;
    // The settings entries all open the form advmark and differ by their page alone. The pages 0
    // to 18 each occur once but not in rising order, so a page cannot be worked out from the
    // entry's position and has to come from the data.
    for (const MenuItem& i : padWithSubPopups(variant("mmenu"), 16))
        if (i.opens == u"advmark")
            pages.append(i.page);
    EXPECT_EQ(pages, (QList<int>{0, 12, 9, 11, 10, 1, 2, 4, 3, 5, 6, 7, 8, 13, 14, 15, 16, 17, 18}));
    // The carry-forward module is switched by string 4, the caller-ID module by 5:1.
    const MenuItem* clstran = findPrompt(variant("mmenu"), QStringLiteral("進銷存貨結轉作業"));
    ASSERT_TRUE(clstran);
    EXPECT_EQ(clstran->switchString, u"4");
    EXPECT_EQ(clstran->switchPosition, 1);
}

TEST(MenuData, ClinicHeaderSharesItsPairWithItsFirstEntry)
{
    // Nine items stand here for eight numbers. Unlike the add-on pads of the test before, the
    // header does not use up a number: header and first entry both carry 1, and the eight entries
    // run from 1 to 8.
    for (auto [menu, pad] : QList<std::pair<const char*, int>>{{"mmenu", 17}, {"mmenu1", 12}}) {
        const QList<MenuItem> items = padWithSubPopups(variant(menu), pad);
        ASSERT_EQ(items.size(), 9) << menu;
        EXPECT_EQ(items[0].kind, MenuItemKind::SubPopup);
        EXPECT_EQ(items[0].prompt, u"掛號精靈模組");
        QList<int> bars;
        for (const MenuItem& i : items) {
            EXPECT_EQ(i.pad, pad);
            bars.append(i.bar);
        }
        EXPECT_EQ(bars, (QList<int>{1, 1, 2, 3, 4, 5, 6, 7, 8})) << menu;
        EXPECT_EQ(items[1].page, 20);
        EXPECT_EQ(items[3].opens, u"output4");
    }
}

TEST(MenuData, MaintenancePadsLeaveOneNumberUnused)
{
    // The numbers that the entries of a maintenance pad pass, gap included. The gap lies at 11 in
    // the menus with 18 and 17 pads, at 10 in mmenu1, mmenu3 and mmenu5, and at 12 in mmenux.
    struct Case {
        const char* menu;
        int pad;
        QList<int> bars;   // of the entries that pass a pair, about aside
    };
    for (const Case& c : QList<Case>{{"mmenu", 18, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
                                      {"mmenu1", 13, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}},
                                      {"mmenu2", 17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
                                      {"mmenu3", 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}},
                                      {"mmenu4", 17, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
                                      {"mmenu5", 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}},
                                      {"mmenux", 7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13}}}) {
        QList<int> bars;
        // Only plain entries are collected, so help and exit do not disturb the list either. In
        // mmenux the last entry passes 7,13, the same pair that the about item of that variant
        // has.
        for (const MenuItem& i : padItems(variant(c.menu), c.pad))
            if (i.kind == MenuItemKind::Entry) {
                EXPECT_EQ(i.pad, c.pad) << c.menu;
                bars.append(i.bar);
            }
        EXPECT_EQ(bars, c.bars) << c.menu;
    }
    // The prompt is tied to its number here: 帳款資料檢核 passes 11 although it is the tenth entry of
    // its pad. Closing the gap by numbering the entries afresh would change the pair it passes.
    const MenuItem* chkall = findPrompt(variant("mmenu1"), QStringLiteral("帳款資料檢核"));
    ASSERT_TRUE(chkall);
    EXPECT_EQ(chkall->bar, 11);
    EXPECT_EQ(findPrompt(variant("mmenu1"), QStringLiteral("會計參數設定")), nullptr);
    EXPECT_EQ(findPrompt(variant("mmenu3"), QStringLiteral("會計參數設定")), nullptr);
}

TEST(MenuData, SeparatorsStandWhereTheMenusPlaceThem)
{
    // A popup, by its name and not by its pad, with the exact letters that shape() must give for
    // it. Two letters side by side mean two items with no separator between them.
    struct Case {
        const char* menu;
        QString popup;
        QString shape;
    };
    // This list serves twice: its popups are compared with their exact shape, and the loop over
    // all the other popups skips them. A popup added here is thus taken out of the general rule.
    QList<Case> odd;
    // The maintenance pads: backup and restore together, help and about together.
    for (const char* m : {"mmenu", "mmenu2", "mmenu4"})
        odd.append({m, QStringLiteral("系統維護"), QStringLiteral("e-e-e-e-e-e-e-e-ee-e-ha-x")});
    for (const char* m : {"mmenu1", "mmenu3", "mmenu5"})
        odd.append({m, QStringLiteral("系統維護"), QStringLiteral("e-e-e-e-e-e-e-ee-e-ha-x")});
    // The cheque module: the received and the issued cheques each in one group.
    for (const char* m : {"mmenu", "mmenu1", "mmenu2", "mmenu3", "mmenu4", "mmenu5"})
        odd.append({m, QStringLiteral("票據精靈模組"), QStringLiteral("e-e-eeee-eeee")});
    odd.append({"mmenux", QStringLiteral("銷貨管理"), QStringLiteral("e-e-e-eeeee-e-eee-e-ee-e-ee-e-ee-ee-ee")});
    odd.append({"mmenux", QStringLiteral("系統維護"), QStringLiteral("e-e-e-ee-e-ee-e-ee-e-ha-x")});
    for (const Case& c : odd)
        EXPECT_EQ(shape(variant(c.menu).popup(c.popup)), c.shape) << c.menu << " " << c.popup.toStdString();
    // Every other popup has a separator between every two items and nowhere else.
    int others = 0;
    for (const MenuVariant* v : allVariants()) {
        // The popup names are gathered from the items themselves, so sub-popups are covered as
        // well as those of the pads, and each name is tested once per variant however many items
        // it has.
        QSet<QString> popups;
        for (const MenuItem& i : v->items)
            popups.insert(i.popup);
        for (const QString& p : popups) {
            bool isOdd = false;
            for (const Case& c : odd)
                isOdd = isOdd || (v->name == QString::fromUtf8(c.menu) && p == c.popup);
            if (isOdd)
                continue;
            ++others;
            // Builds the regular form for the number of items that are not separators: one item
            // gives x, three give x-x-x. A separator at either end, two in a row or two items
            // without one between them all differ from it.
            QString alternating;
            for (qsizetype k = 0; k < withoutSeparators(v->popup(p)).size(); ++k)
                alternating += k ? QStringLiteral("-x") : QStringLiteral("x");
            // Turns every letter but the separator into x, so the kinds of the items do not count:
            // e-s-s-e becomes x-x-x-x.
            QString normalised = shape(v->popup(p));
            normalised.replace(QRegularExpression(QStringLiteral("[^-]")), QStringLiteral("x"));
            EXPECT_EQ(normalised, alternating) << v->name.toStdString() << " " << p.toStdString();
        }
    }
    // Makes sure that the loop above had popups to look at; with empty data it would pass without
    // comparing anything.
    EXPECT_GT(others, 100);
    // This popup follows the general rule too, but the comparison above hides the kinds. Here they
    // are checked as well: two entries, two sub-popups and three items that do nothing, the seven
    // counted for pad 6.
    EXPECT_EQ(shape(variant("mmenux").popup(QStringLiteral("選購精靈設"))), u"e-s-s-e-n-n-n");
    // The shortcut popups have none.
    for (const MenuItem& i : shell::menuData().shortcutItems)
        EXPECT_EQ(i.kind, MenuItemKind::Entry);
}

TEST(MenuData, IndustryWordsAndTheirExceptions)
{
    for (const MenuVariant* v : allVariants()) {
        // The bar between the prompts keeps a word from being found across a border, where one
        // prompt ends in its first character and the next begins with its second.
        const QString all = prompts(*v).join(u'|');
        // Each word is tested both ways: it must occur in its two variants and must be absent from
        // all others, so mmenu4, mmenu5 and mmenux may contain neither.
        const bool courses = v->name == u"mmenu" || v->name == u"mmenu1";
        EXPECT_EQ(all.contains(QStringLiteral("療程")), courses) << v->name.toStdString();
        EXPECT_EQ(all.contains(QStringLiteral("課程")), v->name == u"mmenu2" || v->name == u"mmenu3") << v->name.toStdString();
    }
    struct Case {
        const char* menu;
        QString prompt;
        const char* opens;
        int pad, bar;
    };
    // Prompts whose wording cannot be had by swapping one industry word for another, each with the
    // form and the pair behind it. The search is exact, so the blank before 業務首購客戶明細 in mmenu2 is
    // part of the test, and mmenu4 has the same prompt without it.
    for (const Case& c : QList<Case>{
             {"mmenu2", QStringLiteral("課程服務資料管理系統"), "cooutp", 1, 4},
             {"mmenu2", QStringLiteral("課程服務總計報表"), "pdaycoopi", 10, 7},
             {"mmenu2", QStringLiteral(" 業務首購客戶明細"), "pdfsales", 9, 7},
             {"mmenu3", QStringLiteral("課程類別資料建立系統"), "cokind", 6, 7},
             {"mmenu3", QStringLiteral("客戶訂購到期明細報表"), "pcosalcdue", 1, 8},
             {"mmenu4", QStringLiteral("服務消費資料管理系統"), "cooutp", 1, 4},
             {"mmenu4", QStringLiteral("期間服務消費明細報表"), "pdaycop", 1, 6},
             {"mmenu4", QStringLiteral("服務消費總計報表"), "pdaycoopi", 10, 7},
             {"mmenu4", QStringLiteral("業務首購客戶明細"), "pdfsales", 9, 7},
             {"mmenu4", QStringLiteral("服務獎金明細報表"), "pbonusi", 9, 3},
             {"mmenu5", QStringLiteral("期間服務預計服務明細"), "pdayexpcop", 1, 10},
             {"mmenu5", QStringLiteral("服務訂購總計報表"), "pdaycosi", 10, 6},
         }) {
        const MenuItem* i = findPrompt(variant(c.menu), c.prompt);
        ASSERT_TRUE(i) << c.menu << " " << c.prompt.toStdString();
        EXPECT_EQ(i->opens, QString::fromLatin1(c.opens));
        EXPECT_EQ(i->pad, c.pad);
        EXPECT_EQ(i->bar, c.bar);
    }
    // One prompt in all the menus begins with a blank.
    QStringList leading;
    for (const MenuVariant* v : allVariants())
        for (const QString& p : prompts(*v))
            if (p.startsWith(u' '))
                leading.append(v->name + u':' + p);
    EXPECT_EQ(leading, QStringList{QStringLiteral("mmenu2: 業務首購客戶明細")});
}

TEST(MenuData, PromptsKeepTheirRunsOfSpaces)
{
    // Any prompt with an ordinary blank is collected, pads included; a wide blank would not match.
    // The blanks spread short titles over the width of the menu, so trimming the cells or folding
    // runs of blanks while reading would make this set differ. A prompt that occurs twice counts
    // once.
    QSet<QString> spaced;
    for (const QString& p : prompts(variant("mmenu")))
        if (p.contains(u' '))
            spaced.insert(p);
    const QSet<QString> expected{
        QStringLiteral("會  員  卡列印處理系統"), QStringLiteral("日    記    帳"),     QStringLiteral("現    金    帳"),
        QStringLiteral("分    類    帳"),         QStringLiteral("試    算    表"),     QStringLiteral("損    益    表"),
        QStringLiteral("預  收  款管理系統"),     QStringLiteral("期間 收 支 帳 列印"), QStringLiteral("收   支   損   益   表"),
        QStringLiteral("歷史日  記  帳列印"),     QStringLiteral("歷史分  類  帳列印"),
    };
    EXPECT_EQ(spaced, expected);
}

TEST(MenuData, VariantsWithoutCustomerImportOrClinic)
{
    // True when the variant opens one of the forms or the settings form at the given page. The
    // page is needed because advmark is shared by many modules, so its mere presence says nothing
    // about one of them.
    auto opensAny = [](const MenuVariant& v, QStringList forms, int page) {
        for (const MenuItem& i : v.items)
            if (forms.contains(i.opens) || (i.opens == u"advmark" && i.page == page))
                return true;
        return false;
    };
    const QStringList clinic{"rgtime", "output4", "ctmreg", "visias", "cgsample", "pdayctmreg", "icd"};
    QStringList withImport, withClinic;
    for (const MenuVariant* v : allVariants()) {
        // Page 18 belongs to the customer import and page 20 to the clinic module. Testing form
        // and page together means that a variant without the module may not keep a settings entry
        // for it either. The names are collected in the order of the variants, as the expected
        // lists have them.
        if (opensAny(*v, {QStringLiteral("ctmin")}, 18))
            withImport.append(v->name);
        if (opensAny(*v, clinic, 20))
            withClinic.append(v->name);
    }
    EXPECT_EQ(withImport, (QStringList{"mmenu", "mmenu1", "mmenu3", "mmenu4", "mmenu5"}));
    EXPECT_EQ(withClinic, (QStringList{"mmenu", "mmenu1"}));
    // History vouchers only where there is accounting.
    EXPECT_TRUE(findPrompt(variant("mmenu4"), QStringLiteral("歷史傳票精靈")));
    EXPECT_FALSE(findPrompt(variant("mmenu1"), QStringLiteral("歷史傳票精靈")));
    EXPECT_FALSE(findPrompt(variant("mmenu5"), QStringLiteral("歷史傳票精靈")));
}

TEST(MenuData, AboutPairsAndDesktopsOfTheVariants)
{
    struct Case {
        const char* menu;
        int pad, bar;
        const char* desktop;
    };
    // The about pair is data of the variant and does not follow from where the item stands. In
    // mmenu the item is in the popup of pad 18, yet its pair is 5,12, while in mmenu1 the pair
    // does carry the number of its pad, 13. The variant mmenux names no desktop, hence the empty
    // string.
    for (const Case& c : QList<Case>{{"mmenu", 5, 12, "funkxga8x6"},
                                      {"mmenu1", 13, 13, "funkx8x6"},
                                      {"mmenu2", 5, 12, "funkxga8x6"},
                                      {"mmenu3", 12, 13, "funkx8x6"},
                                      {"mmenu4", 5, 12, "funkxga8x6"},
                                      {"mmenu5", 12, 13, "funkx8x6"},
                                      {"mmenux", 7, 13, ""}}) {
        const MenuVariant& v = variant(c.menu);
        EXPECT_EQ(v.aboutPad, c.pad) << c.menu;
        EXPECT_EQ(v.aboutBar, c.bar) << c.menu;
        EXPECT_EQ(v.desktop, QString::fromLatin1(c.desktop)) << c.menu;
        const MenuItem* about = findPrompt(v, QStringLiteral("軟體版本說明"));
        ASSERT_TRUE(about);
        EXPECT_EQ(about->kind, MenuItemKind::About);
        EXPECT_EQ(about->opens, u"versview");
    }
}

TEST(MenuData, EveryRightTestedIsAFunctionOfTheTable)
{
    const QHash<QString, FunctionRow> table = functionTable();
    // Without this an unread table would show up as one failure for every item tested below.
    ASSERT_FALSE(table.isEmpty());
    // The functions of every form: the same in every variant, popup and hotspot.
    QHash<QString, QString> formOfFunction;
    // Tests one right; `where` only serves the message. An assert in a lambda leaves the lambda,
    // not the test, so one unknown function does not keep the items after it from being checked.
    // With `screen` false just the existence of the function is tested.
    auto check = [&](const QString& where, const QString& funno, const QString& opens, bool screen) {
        ASSERT_TRUE(table.contains(funno)) << where.toStdString() << " tests " << funno.toStdString();
        if (!screen)
            return;
        // The first item of a function sets its form, since value() falls back to `opens` when
        // nothing is stored; each later item must then open the same one. If they differ, the
        // later form is stored and becomes the one compared with next.
        const QString seen = formOfFunction.value(funno, opens);
        EXPECT_EQ(seen, opens) << where.toStdString() << " " << funno.toStdString();
        formOfFunction.insert(funno, opens);
        // The two rules are not forms themselves but stand for a choice between two, so the
        // function must list both: output and output1 for sales, setpass and usermark for
        // passwords. Anything else in `opens` is the form's own name.
        const QStringList forms = opens == shell::kSalesRule ? QStringList{"output", "output1"}
                                  : opens == shell::kPasswordRule ? QStringList{"setpass", "usermark"}
                                                                  : QStringList{opens};
        for (const QString& f : forms)
            EXPECT_TRUE(table[funno].forms.contains(f)) << funno.toStdString() << " lacks " << f.toStdString();
    };
    // Untested items: help, about, exit, the seven-pad menu's entries without action,
    // its call-module header (tested by its switch) and its carry-forward settings.
    QStringList untested;
    for (const MenuVariant* v : allVariants())
        for (const MenuItem& i : v->items) {
            if (i.kind != MenuItemKind::Entry && i.kind != MenuItemKind::SubPopup)
                continue;
            // An entry or header without a function is noted and not checked. The complete list is
            // compared after the loop, so a right that goes missing from the data fails the test
            // and does not just go untested.
            if (i.funno.isEmpty()) {
                untested.append(v->name + u':' + i.prompt);
                continue;
            }
            // For a sub-popup `opens` is the name of the popup and not a form, so only a plain
            // entry has its form compared with the table.
            check(v->name + u':' + i.prompt, i.funno, i.opens, i.kind == MenuItemKind::Entry);
        }
    EXPECT_EQ(untested, (QStringList{"mmenux:來電精靈模組", "mmenux:結轉精靈參數設定"}));
    for (const MenuItem& i : shell::menuData().shortcutItems)
        check(i.popup + u':' + i.prompt, i.funno, i.opens, true);
    // Counted so that the loop cannot pass with no screen hotspot in the data.
    int screenHotspots = 0;
    for (const shell::Hotspot& h : shell::menuData().hotspots) {
        // The service hotspots test the functions of what they open, the
        // backup the backup's; popups, 客服 and exit test nothing.
        if (h.kind == shell::HotspotKind::Service) {
            check(h.desktop + u':' + h.opens, h.funno, h.opens, true);
            continue;
        }
        if (h.kind == shell::HotspotKind::Backup) {
            check(h.desktop + u':' + h.label, h.funno, h.opens, false);
            continue;
        }
        // Service and backup hotspots are dealt with above, so what arrives here without being a
        // screen must carry no function at all.
        if (h.kind != shell::HotspotKind::Screen) {
            EXPECT_TRUE(h.funno.isEmpty());
            continue;
        }
        ++screenHotspots;
        check(h.desktop + u':' + h.opens, h.funno, h.opens, true);
    }
    EXPECT_GT(screenHotspots, 0);
    // The variants that number a function differently test one right.
    struct Same {
        const char* menu;
        const char* prompt;
        int pad, bar;
        const char* funno;
    };
    // The function number cannot be worked out from the pair. 系統資料索引 passes 18,1 in mmenu and 17,1
    // in mmenu2 but tests 18-01 in both; 貨品調撥管理系統 passes 16,85 in mmenu1 and tests 16-92; and the
    // mmenux item with the pair 0,0 still tests 16-30.
    for (const Same& s : QList<Same>{{"mmenu", "系統資料索引", 18, 1, "18-01"},
                                      {"mmenu2", "系統資料索引", 17, 1, "18-01"},
                                      {"mmenu1", "掛號精靈模組", 12, 1, "17-01"},
                                      {"mmenu1", "費用科目資料建立", 11, 57, "16-57"},
                                      {"mmenu3", "費用科目資料建立", 16, 57, "16-57"},
                                      {"mmenu1", "貨品調撥管理系統", 16, 85, "16-92"},
                                      {"mmenux", "進銷存貨結轉作業", 0, 0, "16-30"},
                                      {"mmenux", "應收對帳單明細表", 1, 4, "05-01"}}) {
        const MenuItem* i = findPrompt(variant(s.menu), QString::fromUtf8(s.prompt));
        ASSERT_TRUE(i) << s.menu << " " << s.prompt;
        EXPECT_EQ(i->pad, s.pad) << s.menu << " " << s.prompt;
        EXPECT_EQ(i->bar, s.bar) << s.menu << " " << s.prompt;
        EXPECT_EQ(i->funno, QString::fromLatin1(s.funno)) << s.menu << " " << s.prompt;
    }
    // Functions of the accounting editions only.
    for (const char* f : {"11-01", "12-01", "13-04", "15-01", "16-85", "18-05"})
        EXPECT_EQ(table[QString::fromLatin1(f)].editions, u"001") << f;
    // Indexing the constant hash with an unknown number gives an empty row and adds nothing, so a
    // function missing from the table fails the comparison here and in the loop above.
    for (const char* f : {"01-01", "16-94", "17-03", "18-04"})
        EXPECT_EQ(table[QString::fromLatin1(f)].editions, u"all") << f;
}

TEST(MenuData, ShortcutPopupsHaveTheirOwnPairs)
{
    struct Case {
        const char* popup;
        QStringList forms;
        QList<std::pair<int, int>> pairs;
    };
    // The pairs belong to the place and not to the form: passeta passes 13,7 in gamenu and 1,9 in
    // gamenu2. Their order is that of the menu, which need not be rising: pcashlist comes last in
    // gamenu with 13,2.
    for (const Case& c : QList<Case>{
             {"sgsubmenu",
              {"outpacc", "outbacc", "cashiacc", "inpacc", "inpbacc", "cashoacc", "preoacc"},
              {{11, 4}, {11, 5}, {11, 6}, {11, 7}, {11, 8}, {11, 9}, {11, 10}}},
             {"gamenu",
              {"pacc", "pditem", "ptrial", "pincome", "passeta", "passetb", "pcashlist"},
              {{13, 1}, {13, 3}, {13, 5}, {13, 6}, {13, 7}, {13, 8}, {13, 2}}},
             {"ctmdemenu", {"pctmde", "pctmde3"}, {{1, 4}, {1, 5}}},
             {"supdemenu", {"psupde", "psupde3"}, {{2, 4}, {2, 5}}},
             {"gamenu2", {"passeta", "passetb"}, {{1, 9}, {1, 10}}},
         }) {
        QStringList forms;
        QList<std::pair<int, int>> pairs;
        // The items are compared as two complete lists, so a popup that is missing, short or in
        // another order fails. The blocker of each item must be the very form it opens.
        for (const MenuItem& i : shell::shortcutPopup(QString::fromLatin1(c.popup))) {
            forms.append(i.opens);
            pairs.append({i.pad, i.bar});
            EXPECT_EQ(i.blocker, i.opens);
        }
        EXPECT_EQ(forms, c.forms) << c.popup;
        EXPECT_EQ(pairs, c.pairs) << c.popup;
    }
    EXPECT_EQ(shell::shortcutPopup(QStringLiteral("gamenu")).last().prompt, u"現    金    帳");
}

TEST(MenuData, HotspotsOfBothDesktops)
{
    // How many hotspots open each screen on each desktop (the base picture
    // and the stock overlay; the course overlays repeat the course area).
    QHash<QString, int> ga, x;
    QHash<QString, QSet<QString>> overlayForms;
    for (const shell::Hotspot& h : shell::menuData().hotspots) {
        // The overlays for classes and services are gathered apart, under desktop and layer joined
        // as in funkxga8x6class1, and left out of the counts. Otherwise each course form would be
        // counted again for every overlay that repeats it.
        if (h.layer.startsWith(u"class") || h.layer.startsWith(u"service")) {
            overlayForms[h.desktop + h.layer].insert(h.opens);
            continue;
        }
        // Screens and popups are counted by what they open, all other kinds by their label, which
        // is why the table below mixes form names with labels such as 備份.
        const QString key = h.kind == shell::HotspotKind::Screen || h.kind == shell::HotspotKind::Popup ? h.opens : h.label;
        (h.desktop == u"funkxga8x6" ? ga : x)[key] += 1;
    }
    struct Count {
        const char* key;
        int ga, x;
    };
    // A key that was never counted gives 0, so a 0 here states that the desktop has no such
    // hotspot: pmebdi is on funkx8x6 alone and cashacc on funkxga8x6 alone.
    for (const Count& c : QList<Count>{{"course", 1, 1},   {"cokind", 1, 1},  {"@sales", 1, 1},   {"pbonusi", 2, 1},
                                        {"pmebdi", 0, 1},   {"plabelg2", 0, 1}, {"pmebcard", 0, 1}, {"pcashio", 0, 1},
                                        {"pgqty", 0, 1},    {"pdgqty", 0, 1},  {"acc", 2, 0},      {"cashacc", 1, 0},
                                        {"items", 1, 0},    {"totst", 1, 0},   {"trans", 1, 0},    {"sgsubmenu", 2, 0},
                                        {"gamenu", 1, 0},   {"櫃檯", 1, 1},    {"客服", 1, 1},     {"來電", 1, 1},
                                        {"備份", 1, 1},     {"結束", 1, 1}}) {
        EXPECT_EQ(ga.value(QString::fromUtf8(c.key)), c.ga) << c.key;
        EXPECT_EQ(x.value(QString::fromUtf8(c.key)), c.x) << c.key;
    }
    // Counts the base layer only, so the stock overlay that the table above takes in is left out
    // here.
    int gaScreens = 0, xScreens = 0;
    for (const shell::Hotspot& h : shell::menuData().hotspots)
        if (h.kind == shell::HotspotKind::Screen && h.layer == u"base")
            ++(h.desktop == u"funkxga8x6" ? gaScreens : xScreens);
    EXPECT_EQ(gaScreens, 37);
    EXPECT_EQ(xScreens, 33);   // and three on the stock overlay
    // The classes and services overlays carry the course functions.
    for (const char* d : {"funkxga8x6", "funkx8x6"})
        for (const char* w : {"class", "service"}) {
            // Two desktops, two words and the digits 1 to 3 make twelve overlays. The forms are
            // held as sets, so neither their order nor a form with two hotspots matters, but one
            // too many or too few does.
            const QString k = QString::fromLatin1(d) + QString::fromLatin1(w);
            EXPECT_EQ(overlayForms[k + u'1'], (QSet<QString>{"course", "cobom", "cosalc", "cooutp", "pcosalcctm"})) << d << w;
            EXPECT_EQ(overlayForms[k + u'2'], (QSet<QString>{"pdaycop", "pcosalci"}));
            EXPECT_EQ(overlayForms[k + u'3'], (QSet<QString>{"cokind"}));
        }
    // Pairs that differ from the menus', the sales rule, the service tests.
    for (const shell::Hotspot& h : shell::menuData().hotspots) {
        if (h.opens == u"pmebdi") {
            // The hotspot passes 6,9 but tests 06-12: on the desktop too the pair and the right
            // are separate data.
            EXPECT_TRUE(h.pad == 6 && h.bar == 9 && h.funno == u"06-12");
        }
        if (h.opens == u"pcashio") {
            EXPECT_TRUE(h.pad == 7 && h.bar == 10 && h.funno == u"16-64" && h.show == u"5:155=1");
        }
        if (h.kind == shell::HotspotKind::Screen) {
            // Compares two truth values, so it binds both ways: the sales rule must have the mark,
            // and no other screen may have it.
            EXPECT_EQ(h.pairAlways, h.opens == shell::kSalesRule) << h.opens.toStdString();
        }
        if (h.label == u"來電") {
            EXPECT_TRUE(h.condition == u"5:1>=1" && h.message == u"S 請選購或啟動來電精靈" && h.highlight == u"vn_img06.jpg");
        }
        if (h.label == u"待辦") {
            EXPECT_TRUE(h.opens == u"wkregistry" && h.condition == u"5:95=1" && h.message == u"S 請選購或啟動待辦精靈");
        }
        if (h.label == u"客服") {
            EXPECT_EQ(h.kind, shell::HotspotKind::Nothing);
        }
        if (h.layer.startsWith(u"class")) {
            // Position 339 of string m is also what the choice of the variant reads as the
            // industry: 1 goes with the classes, 2 with the services. One value cannot satisfy
            // both, so the two sets of overlays are not shown together.
            EXPECT_EQ(h.show, u"m:339=1");
        }
        if (h.layer.startsWith(u"service")) {
            EXPECT_EQ(h.show, u"m:339=2");
        }
        EXPECT_GT(h.width, 0);
        EXPECT_GT(h.height, 0);
    }
}

TEST(MenuData, SettingTests)
{
    core::Globals g;
    g.padMarks();
    g.setmark(QStringLiteral("5"), 1, QStringLiteral("2"));
    g.setmark(QStringLiteral("5"), 95, QStringLiteral("1"));
    g.setmark(QStringLiteral("m"), 339, QStringLiteral("2"));
    struct Case {
        const char* test;
        bool holds;
    };
    // A test reads string:position, then = or >=, then a value. With 2 stored at 5:1 the test
    // 5:1>=1 holds while 5:1=1 does not. A position that was not set does not equal 1, and a text
    // that cannot be read counts as not holding and raises no error.
    for (const Case& c : QList<Case>{{"5:1>=1", true}, {"5:1=1", false}, {"5:95=1", true}, {"m:339=2", true},
                                      {"m:339=1", false}, {"5:96=1", false}, {"garbage", false}, {"5:x=1", false}}) {
        EXPECT_EQ(shell::settingHolds(g, QString::fromLatin1(c.test)), c.holds) << c.test;
    }
    // The lower edge of >=: with 0 stored, 5:1>=1 must fail, so the earlier success did not come
    // from the position merely being filled.
    g.setmark(QStringLiteral("5"), 1, QStringLiteral("0"));
    EXPECT_FALSE(shell::settingHolds(g, QStringLiteral("5:1>=1")));
}

TEST(MenuData, VariantChoiceByIndustryAndEdition)
{
    struct Case {
        const char* industry;
        const char* edition;   // main 253, 262, 374
        const char* menu;
        const char* desktop;
    };
    // Industry 0 and 1 have their own menus and any other value, even 9 or a blank, gets those of
    // the services. Only the edition 001 in full leads to the first menu of each pair and the
    // desktop funkxga8x6: 101 differs in its first character alone and still gets mmenu5 with
    // funkx8x6.
    for (const Case& c : QList<Case>{{"0", "001", "mmenu", "funkxga8x6"},
                                      {"0", "002", "mmenu1", "funkx8x6"},
                                      {"1", "001", "mmenu2", "funkxga8x6"},
                                      {"1", "000", "mmenu3", "funkx8x6"},
                                      {"2", "001", "mmenu4", "funkxga8x6"},
                                      {"2", "101", "mmenu5", "funkx8x6"},
                                      {"9", "001", "mmenu4", "funkxga8x6"},
                                      {" ", " 01", "mmenu5", "funkx8x6"}}) {
        // Fresh settings for each case, because the first-start mark set at the end of the loop
        // body would otherwise carry over and hide the menu of the next case.
        core::Globals g;
        g.padMarks();
        g.setmark(QStringLiteral("m"), 339, QString::fromLatin1(c.industry));
        // The three characters of the edition lie at separate positions of string m, so 101 puts 1
        // at 253, 0 at 262 and 1 at 374.
        g.setmark(QStringLiteral("m"), 253, QString(QChar::fromLatin1(c.edition[0])));
        g.setmark(QStringLiteral("m"), 262, QString(QChar::fromLatin1(c.edition[1])));
        g.setmark(QStringLiteral("m"), 374, QString(QChar::fromLatin1(c.edition[2])));
        const shell::StartWorkspace w = shell::workspaceFor(g);
        EXPECT_FALSE(w.firstStartChoice);
        EXPECT_EQ(w.menu, QString::fromLatin1(c.menu)) << c.industry << c.edition;
        EXPECT_EQ(w.desktop, QString::fromLatin1(c.desktop)) << c.industry << c.edition;
        // A first start shows the choice and nothing else.
        g.setmark(QStringLiteral("0"), 90, QStringLiteral("!"));
        // Industry and edition are still set from above, so the empty menu and desktop show that
        // the first-start mark goes before them.
        const shell::StartWorkspace first = shell::workspaceFor(g);
        EXPECT_TRUE(first.firstStartChoice);
        EXPECT_TRUE(first.menu.isEmpty() && first.desktop.isEmpty());
    }
}
