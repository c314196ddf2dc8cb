// Standard export: the report's rows as a comma-separated file, opened
// in the spreadsheet with grid lines shown. Edit this script to export
// the rows in another form (see report.newWorkbook()).
var file = report.writeCsv();
report.openSpreadsheet(file, 1);
