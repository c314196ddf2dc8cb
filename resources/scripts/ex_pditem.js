// The account ledger as a spreadsheet list with its totals row (pditem_e).
// The totals row sums the debit in column 4 and the credit in column 5:
// keep them there, and no other column of type S or T.
// Column: type,decimals,width,font,size,,caption,field
report.list([
    "C,0,0011,11,10,00,傳票日期,accdate",
    "C,0,0011,11,10,00,傳票編號,accno",
    "C,0,0040,11,10,00,摘要,memo",
    "S,2,0014,11,10,00,借方金額,pricea",
    "S,2,0014,11,10,00,貸方金額,priceb",
    "N,2,0014,11,10,00,餘額,presum"
], "pditem_e");
