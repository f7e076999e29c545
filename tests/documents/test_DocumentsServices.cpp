/*
 * Checks that, with the fixture set up, the document and window service slots hold callables.
 */
#include "DocumentsFixture.h"

#include "services/Services.h"

using zotest::DocumentsTest;

TEST_F(DocumentsTest, RegisteringFillsTheDocumentSlots)
{
    EXPECT_TRUE(bool(services::documents().editDokument));
    EXPECT_TRUE(bool(services::documents().checkDekret));
    EXPECT_TRUE(bool(services::windows().showDokumenty));
}
