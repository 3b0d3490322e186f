// The few calls of libpq the load makes, with what they tell kept free of the password: a
// server's message and a connection's both may quote the connection string.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace psyexport {

struct ConnectionDeleter {
  void operator()(PGconn* conn) const { PQfinish(conn); }
};
using Connection = std::unique_ptr<PGconn, ConnectionDeleter>;

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A session: the connection and the password its string names, which no message shows.
struct Session {
  Connection conn;
  std::string password;
  std::string error;  // what the last failed call told, on one line, the password masked
};

// Connects by the string as libpq takes it ("postgresql://…" or "key=value …"); false with
// `error` set when it cannot.
bool Connect(Session& session, const std::string& conninfo);

// The name quoted as an identifier by the server's rules.
std::string Identifier(Session& session, std::string_view name);

// The text quoted as a literal by the server's rules, for a statement that takes no parameters.
std::string Literal(Session& session, std::string_view text);

// Runs a statement with text parameters; false with `error` set when it fails. `result`, when
// given, keeps what it gave.
bool Run(Session& session, const std::string& sql, const std::vector<std::string>& params = {},
         Result* result = nullptr);

// COPY … FROM STDIN: begun, given data, ended; each false with `error` set on a failure.
bool BeginCopy(Session& session, const std::string& sql);
bool PutCopy(Session& session, std::string_view data);
bool EndCopy(Session& session);

// COPY … TO STDOUT: all it gives appended to `out`; false with `error` set on a failure.
bool ReadCopy(Session& session, const std::string& sql, std::string& out);

}  // namespace psyexport
