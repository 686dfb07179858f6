#pragma once

#include <db/Connection.h>
#include <support/TestDatabase.h>

#include <QString>

#include <gtest/gtest.h>

// A database of its own and the service account's connection to it over TCP, as the program
// connects.
class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override { configure(connection); }

    void configure(toolkit::db::Connection &target) const {
        target.setServer(QString::fromStdString(database.server().host));
        target.setPort(database.server().port);
        target.setDatabase(QString::fromStdString(database.name()));
        target.setUserName(QStringLiteral("jyr"));
        target.setPassword(QString::fromStdString(database.server().servicePassword));
    }

    // Runs `sql` as the superuser and lets the service account use every table of it.
    void prepare(const std::string &sql) const {
        database.execute(sql);
        database.execute("grant select, insert, update, delete on all tables in schema public "
                         "to jyr");
    }

    std::string scalar(const std::string &sql) const { return database.scalar(sql); }

    testing_support::TestDatabase database{"jyr_tpl_schema"};
    toolkit::db::Connection connection;
};
