// The VAT-7 list's print of a stored declaration up to 2015: each edition's table
// gets its print in vat7::DrukiEdycji(), which lays the filled sheets into the
// shared print preview as one job, sheet 1 shown first.
#pragma once

void RegisterVat7Druki();
