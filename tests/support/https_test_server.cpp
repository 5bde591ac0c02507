/*
 * Plays back a fixed list of answers over real TLS on the loopback address, so an HTTPS client can
 * be tested against replies, dropped connections and silence. The constructor makes the key and
 * certificate, writes the certificate out for clients to trust, starts listening and only then
 * starts a thread that takes one connection per answer. For each connection the thread does the
 * handshake, reads the request, records it under a lock and acts out the answer. Sockets are
 * non-blocking and each wait is bounded, so a stuck client can't hold a test forever. The
 * multipart reader reuses the request head parser for each part's headers.
 */
#include "support/https_test_server.h"

#include "support/wait_until.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace wrn::test {
namespace {

// Waits are cut into slices of this length, so a loop gets back to its deadline or the stop flag
// soon after either changes.
constexpr int kPollMs = 20;
// How long one connection may take between two reads or writes before the server gives it up.
constexpr std::chrono::seconds kConnectionBound{20};

// The free function is a template argument, so the deleter holds no state and each alias below is
// the size of a plain pointer.
template <typename T, void (*Free)(T*)> struct Freeing {
    void operator()(T* value) const { Free(value); }
};
using Key = std::unique_ptr<EVP_PKEY, Freeing<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freeing<X509, X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Freeing<X509_EXTENSION, X509_EXTENSION_free>>;
using Tls = std::unique_ptr<SSL, Freeing<SSL, SSL_free>>;

// X509_add_ext stores a copy, so the local extension is still freed here. The certificate is
// passed as both issuer and subject because it signs itself.
void addExtension(X509* certificate, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    const Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    if (!extension || X509_add_ext(certificate, extension.get(), -1) != 1)
        throw std::runtime_error("test server: can't add a certificate extension");
}

// A self-signed certificate for the IP address 127.0.0.1, good for a day.
Certificate certificateFor(EVP_PKEY* key) {
    // The fields are filled first and signed last, since the signature covers all of them; a
    // change after X509_sign would make the certificate invalid.
    Certificate certificate(X509_new());
    std::uint32_t serial = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
    // The version field counts from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    // The mask clears the top bit so that the serial stays positive where long has 32 bits:
    // 0xFFFFFFFF becomes 2147483647.
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), static_cast<long>(serial & 0x7FFFFFFF));
    // Starting an hour back keeps the certificate valid for a clock slightly behind this one.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 86400);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(certificate.get(), name);
    // Clients that connect to an IP address match it against an IP entry here, not a DNS name. The
    // CA and keyCertSign marks below let the same certificate act as the authority that vouches
    // for it.
    addExtension(certificate.get(), NID_subject_alt_name, "IP:127.0.0.1");
    addExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    if (X509_sign(certificate.get(), key, EVP_sha256()) == 0) throw std::runtime_error("test server: can't sign");
    return certificate;
}

void writeAuthority(const std::filesystem::path& path, X509* certificate) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("test server: can't write the authority file");
    const bool written = PEM_write_X509(file, certificate) == 1;
    // fclose comes first in the condition so the file is closed even when the PEM write failed.
    // Its result counts too, because buffered bytes may reach the disk only then.
    if (std::fclose(file) != 0 || !written) throw std::runtime_error("test server: can't write the authority file");
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char above 127 can be.
std::string lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// True once poll reports anything on the socket, a hang-up or error included, so the caller's next
// read or write finds out which. False at the deadline or when poll fails; an interrupted poll is
// tried again.
bool waitFor(int socket, short events, std::chrono::steady_clock::time_point deadline) {
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd one{socket, events, 0};
        const int ready = poll(&one, 1, kPollMs);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
    return false;
}

// Runs a TLS step on the non-blocking socket, waiting while it wants to read or write; its result.
template <typename Step> int tlsStep(SSL* tls, int socket, Step step) {
    // The deadline is set anew for each step, so it bounds one read, write or handshake and not
    // the whole connection. Running out gives -1, which callers treat like any failed step.
    const auto deadline = std::chrono::steady_clock::now() + kConnectionBound;
    for (;;) {
        const int result = step();
        if (result > 0) return result;
        const int error = SSL_get_error(tls, result);
        // TLS may need to read in order to write and the reverse, so the wait follows what OpenSSL
        // asks for, not the kind of step.
        if (error == SSL_ERROR_WANT_READ) {
            if (!waitFor(socket, POLLIN, deadline)) return -1;
        } else if (error == SSL_ERROR_WANT_WRITE) {
            if (!waitFor(socket, POLLOUT, deadline)) return -1;
        } else {
            return result;
        }
    }
}

// Expects each line, the last header included, to end in CRLF. "GET /a HTTP/1.1" has spaces at 3
// and 6, so the target is the 2 characters from 4. A header line without a colon rejects the whole
// head.
std::optional<HttpsRequest> parseHead(std::string_view head) {
    HttpsRequest request;
    std::size_t lineEnd = head.find("\r\n");
    const std::string_view first = head.substr(0, lineEnd);
    const std::size_t space = first.find(' ');
    const std::size_t second = first.find(' ', space + 1);
    if (space == std::string_view::npos || second == std::string_view::npos) return std::nullopt;
    request.method = first.substr(0, space);
    request.target = first.substr(space + 1, second - space - 1);
    while (lineEnd != std::string_view::npos && lineEnd + 2 < head.size()) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string_view line = head.substr(start, lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return std::nullopt;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        request.headers.emplace_back(line.substr(0, colon), value);
    }
    return request;
}

// The request's head and body as Content-Length gives it; nothing when the client stops first.
std::optional<HttpsRequest> readRequest(SSL* tls, int socket) {
    std::string bytes;
    char chunk[16384];
    std::optional<HttpsRequest> request;
    std::size_t bodyStart = 0;
    std::size_t bodySize = 0;
    for (;;) {
        if (!request) {
            const std::size_t headEnd = bytes.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                // Two bytes past headEnd keep the last header's own CRLF and leave out the blank
                // line, which parseHead would reject for lacking a colon.
                request = parseHead(std::string_view(bytes).substr(0, headEnd + 2));
                if (!request) return std::nullopt;
                bodyStart = headEnd + 4;
                const std::string length = request->header("Content-Length");
                // Without a Content-Length the size is 0 and the request is complete at the end of
                // its head.
                bodySize = std::strtoul(length.c_str(), nullptr, 10);
            }
        }
        // With the blank line's CRLFCRLF found at 40 and a Content-Length of 5, the body starts at
        // 44 and reading goes on until 49 bytes are in. Bytes beyond that are left out.
        if (request && bytes.size() >= bodyStart + bodySize) {
            request->body = bytes.substr(bodyStart, bodySize);
            return request;
        }
        const int got = tlsStep(tls, socket, [&] { return SSL_read(tls, chunk, sizeof chunk); });
        if (got <= 0) return std::nullopt;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

void writeAll(SSL* tls, int socket, std::string_view bytes) {
    while (!bytes.empty()) {
        const int wrote = tlsStep(tls, socket, [&] {
            // The view moves on only after a successful write, so a retry passes the same buffer
            // and length, as OpenSSL requires. 150000 bytes go out as 65536, 65536 and 18928.
            return SSL_write(tls, bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 16)));
        });
        if (wrote <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
}

// Waits until the client closes its end (or the bound passes).
void waitForClientToLeave(int socket) {
    const auto deadline = std::chrono::steady_clock::now() + kConnectionBound;
    char chunk[4096];
    // Reads the raw socket and throws the bytes away, since only the end of the stream matters.
    // One deadline covers the whole wait, however much the client sends.
    while (waitFor(socket, POLLIN, deadline))
        if (recv(socket, chunk, sizeof chunk, 0) <= 0) return;
}

} // namespace

// The blank line follows moreHeaders directly, so each header passed there must bring its own
// CRLF, as in "X-A: 1\r\n".
HttpsAnswer httpsReply(std::string_view body, std::string_view status, std::string_view moreHeaders) {
    HttpsAnswer answer;
    answer.bytes = "HTTP/1.1 " + std::string(status) +
                   "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n" + std::string(moreHeaders) + "\r\n" + std::string(body);
    return answer;
}

std::string HttpsRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (lowered(key) == lowered(name)) return value;
    return {};
}

// Lets a test notice a header sent twice, which header() hides by returning the first.
int HttpsRequest::headerCount(std::string_view name) const {
    return static_cast<int>(std::count_if(headers.begin(), headers.end(),
                                          [&](const auto& header) { return lowered(header.first) == lowered(name); }));
}

std::optional<std::vector<FormPart>> readMultipart(std::string_view body, std::string_view boundary) {
    const std::string delimiter = "--" + std::string(boundary);
    if (!body.starts_with(delimiter + "\r\n")) return std::nullopt;
    std::vector<FormPart> parts;
    // From here on, at is the first byte of a part's headers, just past a delimiter and its CRLF.
    std::size_t at = delimiter.size() + 2;
    for (;;) {
        const std::size_t next = body.find("\r\n" + delimiter, at);
        if (next == std::string_view::npos) return std::nullopt;
        const std::string_view part = body.substr(at, next - at);
        const std::size_t headEnd = part.find("\r\n\r\n");
        if (headEnd == std::string_view::npos) return std::nullopt;
        // A made-up request line lets parseHead read the part's headers.
        std::optional<HttpsRequest> head = parseHead("X / X\r\n" + std::string(part.substr(0, headEnd + 2)));
        if (!head) return std::nullopt;
        FormPart read;
        const std::string disposition = head->header("Content-Disposition");
        const std::size_t name = disposition.find("form-data; name=\"");
        if (name != 0) return std::nullopt;
        // 17 is the length of the prefix matched above, so this finds the quote closing the name;
        // 12 below is likewise the length of "; filename=\"".
        const std::size_t nameEnd = disposition.find('"', 17);
        read.name = disposition.substr(17, nameEnd - 17);
        const std::size_t file = disposition.find("; filename=\"", nameEnd);
        if (file != std::string::npos)
            read.fileName = disposition.substr(file + 12, disposition.find('"', file + 12) - file - 12);
        read.contentType = head->header("Content-Type");
        read.value = part.substr(headEnd + 4);
        parts.push_back(std::move(read));
        at = next + 2 + delimiter.size();
        // After a delimiter, "--" and CRLF must be the very end of the body, while a bare CRLF
        // opens another part. Anything else is a broken layout.
        if (body.substr(at) == "--\r\n") return parts;
        if (!body.substr(at).starts_with("\r\n")) return std::nullopt;
        at += 2;
    }
}

HttpsTestServer::HttpsTestServer(std::vector<HttpsAnswer> answers) : authority(folder / "authority.pem") {
    const Key key(EVP_EC_gen("P-256"));
    if (!key) throw std::runtime_error("test server: can't make a key");
    const Certificate certificate = certificateFor(key.get());
    writeAuthority(authority, certificate.get());
    SSL_CTX* tlsContext = SSL_CTX_new(TLS_server_method());
    context = tlsContext;
    if (!tlsContext || SSL_CTX_use_certificate(tlsContext, certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(tlsContext, key.get()) != 1)
        throw std::runtime_error("test server: can't make its TLS context");

    listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in place{};
    place.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one and getsockname reads it back; servers in
    // parallel tests don't collide.
    place.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof place;
    if (listening < 0 || bind(listening, reinterpret_cast<sockaddr*>(&place), sizeof place) != 0 ||
        listen(listening, 8) != 0 || getsockname(listening, reinterpret_cast<sockaddr*>(&place), &size) != 0)
        throw std::runtime_error("test server: can't listen on 127.0.0.1");
    port = ntohs(place.sin_port);
    // Started last, because the thread uses the listening socket and the TLS context.
    serving = std::thread([this, scripted = std::move(answers)]() mutable { serve(std::move(scripted)); });
}

HttpsTestServer::~HttpsTestServer() {
    // The thread must be joined before the socket and context it uses are released. It looks at
    // the flag only while waiting for a connection, so one already taken is finished first.
    stopping = true;
    if (serving.joinable()) serving.join();
    if (listening >= 0) close(listening);
    SSL_CTX_free(static_cast<SSL_CTX*>(context));
}

std::string HttpsTestServer::address(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(port) + std::string(path);
}

std::vector<HttpsRequest> HttpsTestServer::requests() const {
    // Returns a copy made under the lock, since the server thread may be appending meanwhile.
    const std::lock_guard lock(guard);
    return received;
}

void HttpsTestServer::serve(std::vector<HttpsAnswer> answers) {
    for (const HttpsAnswer& answer : answers) {
        int connection = -1;
        while (!stopping && connection < 0) {
            pollfd one{listening, POLLIN, 0};
            // If the client has gone between poll and accept4, the non-blocking accept fails
            // instead of hanging, and the loop checks the stop flag again.
            if (poll(&one, 1, kPollMs) > 0)
                connection = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        }
        if (connection < 0) return;
        ++accepted;
        serveOne(connection, answer);
        close(connection);
    }
}

void HttpsTestServer::serveOne(int connection, const HttpsAnswer& answer) {
    const Tls tls(SSL_new(static_cast<SSL_CTX*>(context)));
    if (!tls || SSL_set_fd(tls.get(), connection) != 1) return;
    // A failed handshake still uses up its answer. The error queue is cleared because
    // SSL_get_error consults it, and leftovers would confuse the next connection on this thread.
    if (tlsStep(tls.get(), connection, [&] { return SSL_accept(tls.get()); }) <= 0) {
        ERR_clear_error();
        return;
    }
    std::optional<HttpsRequest> request = readRequest(tls.get(), connection);
    // Recorded before answering, so a client holding its reply can already find the request in
    // requests(). An unreadable request isn't recorded, but the answer is still played.
    if (request) {
        const std::lock_guard lock(guard);
        received.push_back(std::move(*request));
    }
    switch (answer.kind) {
    case HttpsAnswer::Kind::reply:
        writeAll(tls.get(), connection, answer.bytes);
        SSL_shutdown(tls.get());
        break;
    case HttpsAnswer::Kind::close:
        // No TLS close notice is sent here, unlike the reply above, so the client sees the
        // connection cut off.
        break;
    case HttpsAnswer::Kind::stall:
        waitForClientToLeave(connection);
        break;
    }
    ERR_clear_error();
}

} // namespace wrn::test
