#pragma once
// The course catalogue's rules, apart from its screens: the captions by the
// industry word, the course save's checks and numbering, "轉貨品" (a course
// copied into the goods master), the package lines' clean-up and serials,
// the kinds' checks, and the selections of the query windows and the two
// print windows.
//
// Courses are `oi!course` (key `cono`), kinds `oi!cokind`, packages
// `oi!cobom` with their lines `oi!cobitem`. Every selection binds the values
// it is given; the query windows' name criterion matches as plain text.

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "reporting/reportdata.h"
#include "store/decimal.h"
#include "store/result.h"
#include "store/viewdef.h"

#include <array>
#include <optional>

namespace vn::store {
class Cursor;
class Store;
}

namespace vn::courses {

// ---- settings ---------------------------------------------------------------
inline constexpr int m2_369_cpricename1 = 369;   // eight positions each
inline constexpr int m2_377_cpricename2 = 377;
inline constexpr int m2_385_cpricename3 = 385;
inline constexpr int m2_393_cpricename4 = 393;
inline constexpr int m4_388_cpricename5 = 388;
inline constexpr int m4_397_bonusby = 397;       // "0" bonuses are amounts, otherwise percentages

// The goods function (06-03), whose add and edit rights "轉貨品" needs.
inline constexpr int kGoodsPad = 6, kGoodsBar = 3;
// The course master's and the package form's functions.
inline constexpr int kCoursePad = 1, kCourseBar = 1, kCobomBar = 2, kCosalcBar = 3, kCooutpBar = 4;
inline constexpr int kCokindPad = 6, kCokindBar = 7;

// A design caption with 療程 replaced by the industry word (kept when the word is blank).
QString industryCaption(const core::Globals& g, const QString& design);
// The five price-level labels, as the settings hold them.
QStringList priceLevelNames(const core::Globals& g);
// Whether the bonus fields carry a "%" sign (4:397 is not "0").
bool bonusInPercent(const core::Globals& g);

// ---- the course save ------------------------------------------------------------
// "S 療程代號或貨品代號無法為空白,故不可存檔" when either is blank (the
// screen puts the industry word in).
std::optional<QString> courseSaveRefusal(const QString& cono, const QString& goodno);
// How course codes are numbered.
inline constexpr core::NumberingKind kCourseNumbering{
    .name = "course", .modeString = '2', .modePos = core::m2_365_coursemode, .letterString = '2', .letterPos = core::m2_366_courseletter,
    .checked = true, .counterTable = "st.stseqno", .counterField = "coseqno", .documentTable = "oi.course", .numberField = "cono",
    .datedTable = nullptr};
// Serial course codes (2:365 "0"): the code field is then disabled.
bool serialCourseCodes(const core::Globals& g);
// The next serial code: previewed (nothing taken) or taken. Codes already
// stored as courses are skipped. Empty with typed codes.
store::Result<QString> nextCourseCode(store::Store& st, const core::Globals& g, bool take);
// Inside the save's transaction, after the row is written: refuses a new
// course whose code another station stored meanwhile.
store::Status refuseCourseStoredMeanwhile(store::Store& st, const QString& cono);
// The refusal of a code already on file ("此編號已存在檔內").
QString codeOnFileMessage(bool english);
// The course's key as stored for a code typed or picked (a number stored
// after a blank by earlier versions found too); refused with 無此 in the
// industry's word when not on file.
store::Result<QString> courseKeyOnFile(store::Store& st, const core::Globals& g, const QString& code);
// The course's name and unit for a grid (blank when not on file).
std::pair<QString, QString> courseNameUnitOf(store::Store& st, const QString& code);

// ---- "轉貨品" ---------------------------------------------------------------------
// The values of a course on screen that the goods record takes.
struct CourseGoods {
    QString goodno, coname, cospec, desc2, unit, photopath;
    store::Decimal listprice;
    std::array<store::Decimal, 5> levels{};
    store::Decimal cost;
    bool goodsKind = false;   // 貨品類: a stock item (nonqty 0), otherwise a service item
};
// The values from the current row of a course cursor.
CourseGoods courseGoodsOf(const store::Cursor& course, bool goodsKind);

// What the copy found before it writes.
struct GoodsCopyPlan {
    bool exists = false;      // the goods record is on file: updated in place
};
// The checks of "轉貨品": a blank goods code (with the save's message), and
// the goods function's add right for a new record or edit right for one on
// file. Fails with the message to show.
store::Result<GoodsCopyPlan> planCourseGoods(store::Store& st, const core::Globals& g, const CourseGoods& v);

struct GoodsCopied {
    bool created = false;
    // nonqty was asked to change but the goods holds stock: it is kept.
    bool serviceMarkKept = false;
};
// Writes the goods record in one transaction (a savepoint inside a save's
// transaction): a new record takes the listed fields (cost included); one
// on file is updated in those fields only, keeping its average cost, and
// its service mark changes only while it holds no stock in total nor in any
// warehouse. Texts are cut to the goods fields' widths on a character
// boundary. Fails with "S 轉入貨品檔失敗", the goods table as it was.
store::Result<GoodsCopied> writeCourseGoods(store::Store& st, const core::Globals& g, const CourseGoods& v);
// "S 轉入貨品檔成功", with a note when the service mark was kept.
QString goodsCopiedMessage(bool english, const GoodsCopied& done);

// The question asked before a goods record on file is copied over.
QString goodsExistsQuestion(bool english);
// "轉貨品" pressed: the checks, the question when the goods is on file
// (anything but 是 ends it with nothing written), the write and its message,
// through msgbox. Answers whether the goods record was written.
bool courseToGoods(store::Store& st, core::Globals& g, const CourseGoods& v);
// Asked at Save: the checks and the question only (the write belongs to the
// save's transaction). False when nothing is to be copied (a refusal or a
// 否 was answered; a refusal's message has been shown).
bool confirmCourseGoodsAtSave(store::Store& st, core::Globals& g, const CourseGoods& v);

// ---- packages -------------------------------------------------------------------
// The refusal of a package code while adding: already a package
// ("此編號已存在檔內"), or not a course with the package mark ("S 此資料不在檔內").
store::Result<std::optional<QString>> packageCodeRefusal(store::Store& st, bool english, const QString& bcono);
// "S 套裝代號不可為空白。"
std::optional<QString> packageSaveRefusal(const QString& bcono);
// The lines before the save writes them: lines without a course code, then
// lines of quantity 0, are deleted; the rest take the package code and are
// numbered 1, 2, 3 … in `order` (cursor rows from 0, as the grid shows them).
store::Status preparePackageLines(store::Cursor& lines, const QList<int>& order, const QString& bcono);
// Inside the save's transaction, after the rows are written: every line of
// the package whose serial is 0 takes the stored imaxno + 1, + 2 … (in line
// order), and imaxno rises by as many, in SQL, so two stations adding lines
// to one package never give out one serial twice.
store::Status numberPackageLines(store::Store& st, const QString& bcono);
// The serial a line added on screen shows until the save: the header's imaxno + 1.
store::Status giveLineSerial(store::Cursor& header, store::Cursor& lines);
// "覆製": the current header takes the source's imaxno and rem, every current
// line is deleted and the source's lines are appended as stored. Nothing is
// written. False when the source is not on file (nothing changed).
store::Result<bool> copyPackage(store::Store& st, const QString& from, store::Cursor& header, store::Cursor& lines);

// ---- kinds ---------------------------------------------------------------------
// The refusal of a kind grid whose codes repeat ("此編號已存在檔內" naming the code).
std::optional<QString> duplicateKindMessage(bool english, const store::Cursor& kinds);

// ---- query windows and lists --------------------------------------------------------
// Courses whose name contains `name` (plain text; blank: any) and whose kind
// is `kind` (blank: any), by code, with the kind's name.
store::ViewDef courseMatchView(const store::Store& st, const QString& name, const QString& kind, QVariantMap& values);
// Packages with their course's name and unit, whose course name contains `name`, by code.
store::ViewDef packageMatchView(const store::Store& st, const QString& name, QVariantMap& values);
// The package picker's list: headers from the start key with their course names.
store::ViewDef packagePickerView(const store::Store& st);
// The browse sets of the two navigators.
store::ViewDef courseBrowseSet(const store::Store& st);
store::ViewDef packageBrowseSet(const store::Store& st);

// ---- prints ----------------------------------------------------------------------
struct CoursePrint {
    reporting::ReportTable rows;
    QVariantMap variables;
};
// pcourse: every course in the code range (ends cut to 20, blank: open),
// of the kind when one is chosen, with `cokname`. Empty: "W無此資料".
store::Result<CoursePrint> courseList(store::Store& st, const core::Globals& g, const QString& from, const QString& to,
                                      const QString& kind);
// pcobom: the package's lines by course code with each course's name and
// unit, and the package's cConame, cUnit, dDatadate and cRem; printed even
// without lines.
store::Result<CoursePrint> packageList(store::Store& st, const core::Globals& g, const QString& bcono);
// Main setting 341: the lines a printed course order holds, two positions;
// the print fills up to a multiple of it.
inline constexpr int m341_coprnrows = 341;
// pcosalc: the order's header values for the layout (lcCtmno, lcCtmname,
// lcTel1, lcFax1, lcRemark, ldDatadate; the order print also lcTradeno,
// lnAmount, lnTax, lnTaxmark, lnTamount, lcCurtype, lnExrate, lcSalesno,
// lcSalesname, lcDeptno) and its rows: the order's lines with each course's
// name and unit in line order, or with `details` one row per balance row
// (cono, tradeqty, bomrem, coname, unit and the line's course cono1). Rows
// are filled to a multiple of main 341, the first filler carrying
// "***以下空白***"; an order not on file prints empty.
store::Result<CoursePrint> orderPrint(store::Store& st, const core::Globals& g, const QString& salcno, bool details);
// The decimals (cQtydec, cPridec, cAmodec from main 250 to 252) and the
// industry word (cGlname) every course print offers its layout.
QVariantMap decimalsVariables(const core::Globals& g);
// The filler rows of a print `perPage` rows a page: none when the table is
// empty or already fills its pages.
void fillPrintRows(reporting::ReportTable& rows, int perPage);
// The highest course code (the print window's prefill).
store::Result<QString> highestCourseCode(store::Store& st);

// The question after a save that went through ("Y存檔完畢!是否繼續", not
// asked when main setting 113 is "1"): true goes on.
bool askToContinue(core::Globals& g);

// Answers compared as the callers read them: right-trimmed, and "NOSHOW" is
// no code.
QString answeredCode(const QVariant& answer);

} // namespace vn::courses
