#pragma once

#include "support/temp_folder.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace wrn::test {

// What the server does with one connection once it has read its request.
struct HttpsAnswer {
    enum class Kind {
        reply, // sends `bytes` whole and closes
        close, // closes without a word
        stall, // says nothing until the client gives up
    };
    Kind kind = Kind::reply;
    std::string bytes; // the status line, headers and body
};

// A reply with the status and the body, as Content-Length gives it.
HttpsAnswer httpsReply(std::string_view body, std::string_view status = "200 OK", std::string_view moreHeaders = "");

struct HttpsRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // as sent
    std::string body;

    // The first header of that name, ignoring ASCII case; empty when there is none.
    std::string header(std::string_view name) const;
    int headerCount(std::string_view name) const;
};

// One part of a multipart form, read on its own terms.
struct FormPart {
    std::string name;
    std::optional<std::string> fileName;
    std::string contentType; // empty without a Content-Type header
    std::string value;
};

// The parts of a multipart/form-data body; nothing when it doesn't follow the layout.
std::optional<std::vector<FormPart>> readMultipart(std::string_view body, std::string_view boundary);

// An HTTPS server on 127.0.0.1 with a key and self-signed certificate made when it starts, serving one scripted
// answer per connection, in order, until they are used up or it is destroyed.
class HttpsTestServer {
public:
    explicit HttpsTestServer(std::vector<HttpsAnswer> answers);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // "https://127.0.0.1:PORT" + path.
    std::string address(std::string_view path = "/report") const;
    // The certificate, as a file of authorities a client trusts.
    const std::filesystem::path& authorityFile() const { return authority; }

    // The requests read so far and the connections taken, handshakes that failed among them.
    std::vector<HttpsRequest> requests() const;
    int connections() const { return accepted.load(); }

private:
    void serve(std::vector<HttpsAnswer> answers);
    void serveOne(int connection, const HttpsAnswer& answer);

    TempFolder folder;
    std::filesystem::path authority;
    void* context = nullptr; // the TLS context
    int listening = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    mutable std::mutex guard;
    std::vector<HttpsRequest> received;
    std::thread serving;
};

} // namespace wrn::test
