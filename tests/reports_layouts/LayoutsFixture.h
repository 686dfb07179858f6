#pragma once

#include <data/u_dmJyr.h>
#include <support/TestDatabase.h>
#include <widgets/ScriptedDialogService.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The data module of a run on a database of its own, logged in as operator "ana", with the
// Documents folder in a temporary folder and the dialog service scripted.
class LayoutsFixture : public ::testing::Test {
protected:
    explicit LayoutsFixture(std::string_view templateName = "jyr_tpl_schema");
    ~LayoutsFixture() override;

    TdmJyr &module() { return *m_module; }
    QString documents() const { return m_documents.path(); }

    // Single quotes of `text` doubled, for the SQL that the tests run as the superuser.
    static std::string literal(const QString &text);

    testing_support::TestDatabase database;
    toolkit::ScopedScriptedDialogs dialogs;

private:
    QTemporaryDir m_documents;
    std::unique_ptr<TdmJyr> m_module;
};
