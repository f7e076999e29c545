#pragma once

// Fills the slots and hooks of the document windows: the editor, the browser,
// and through the routines below the VAT windows, the settlement item editor,
// descriptions, the opening balance and templates.
void registerDocumentsWindowServices();

// Each group of windows fills its own slots and editor hooks.
void registerVatDataWindows();  // VAT register kinds, VAT rates
void registerVatEntryWindows(); // VAT entry editor, automatic VAT posting, VAT checks
void registerRozrachWindows();  // settlement item editor, balance, posting record printout
void registerOpisyWindows();    // operation descriptions, contractor of a document
void registerBilansOtwWindows();// opening balance, entry from posting templates
void registerVatRejWindows();   // VAT register browser
