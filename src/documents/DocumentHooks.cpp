/*
 * Keeps the one hook table, built on first call and shared.
 */
#include "documents/DocumentHooks.h"

TDocumentHooks& DocumentHooks()
{
    static TDocumentHooks hooks;
    return hooks;
}
