/*
 * Tests that ClientTable keeps first-insertion order: replacing an existing socket's entry keeps
 * its place, removing and re-adding moves it to the end, and remove returns the entry once and
 * nothing after that.
 */
#include "services/client_table.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

using quelmar::ClientTable;
using quelmar::ConnectedClient;

namespace {

// Collects addresses in the table's iteration order, so the checks below compare order exactly.
std::vector<QString> addresses(const ClientTable& table) {
    std::vector<QString> result;
    for (const auto& client : table) {
        result.push_back(client.address);
    }
    return result;
}

TEST(ClientTable, KeepsFirstInsertionOrderWhenReplacing) {
    QTcpSocket a, b, c;
    ClientTable table;
    table.addOrReplace({&a, "a"});
    table.addOrReplace({&b, "b"});
    table.addOrReplace({&c, "c"});
    table.addOrReplace({&a, "a2"});
    EXPECT_EQ(addresses(table), (std::vector<QString>{"a2", "b", "c"}));

    EXPECT_EQ(table.remove(&b), (ConnectedClient{&b, "b"}));
    EXPECT_FALSE(table.remove(&b).has_value());
    table.addOrReplace({&b, "b"});
    EXPECT_EQ(addresses(table), (std::vector<QString>{"a2", "c", "b"}));
    EXPECT_TRUE(table.contains(&c));
    table.clear();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_FALSE(table.contains(&c));
}

} // namespace
