/*
 * Sends one POST over a libcurl handle of its own and returns the body only after a complete
 * exchange. The calls share nothing but the one-time global setup. setOptions gives libcurl bare
 * pointers to the headers, the body and the Answer, so post keeps all three alive until the
 * transfer returns; takeAnswer fills the Answer meanwhile.
 */
#include "app/crash/https_post.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace app::crash {
namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeadersDeleter {
    void operator()(curl_slist* headers) const { curl_slist_free_all(headers); }
};

struct Answer {
    std::string body;
    bool tooLong = false;
};

// libcurl calls this for each piece of the body as it arrives, so the answer grows over several
// calls.
std::size_t takeAnswer(char* data, std::size_t size, std::size_t count, void* into) {
    auto& answer = *static_cast<Answer*>(into);
    const std::size_t bytes = size * count;
    // Checked before appending, so the body never grows past the limit: with 1,048,000 bytes held,
    // 576 more still fit and 577 don't.
    if (answer.body.size() + bytes > kAnswerLimit) {
        answer.tooLong = true;
        return 0; // ends the transfer
    }
    answer.body.append(data, bytes);
    return bytes;
}

// After the first option that fails the rest are skipped and the result is false, so post never
// starts a transfer with part of its settings, such as the certificate checks, left out.
bool setOptions(CURL* easy, const std::string& address, curl_slist* headers, std::string_view body,
                const PostOptions& options, Answer& answer) {
    // libcurl copies string options like this one, so the address may be a temporary in the
    // caller.
    bool set = curl_easy_setopt(easy, CURLOPT_URL, address.c_str()) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    // The program reads no proxy settings from the environment: the empty proxy switches them off.
    set = set && curl_easy_setopt(easy, CURLOPT_PROXY, "") == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!options.authorityFile.empty())
        set = set && curl_easy_setopt(easy, CURLOPT_CAINFO, options.authorityFile.c_str()) == CURLE_OK;
    // Keeps libcurl from using signals for its timeouts, which matters when a post runs on a
    // thread beside others.
    set = set && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count())) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers) == CURLE_OK;
    // The body's size gives the one Content-Length header.
    set = set && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) == CURLE_OK;
    // The body is not copied and need not end in a zero byte: the size set before it tells libcurl
    // how much to send, zero bytes included.
    set = set && curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, takeAnswer) == CURLE_OK;
    set = set && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer) == CURLE_OK;
    return set;
}

} // namespace

void preparePosting() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::optional<std::string> post(std::string_view address, std::string_view contentType, std::string_view body,
                                const PostOptions& options) {
    if (!address.starts_with("https://")) return std::nullopt;
    preparePosting();
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return std::nullopt;
    const std::string typeHeader = "Content-Type: " + std::string(contentType);
    const std::unique_ptr<curl_slist, HeadersDeleter> headers(curl_slist_append(nullptr, typeHeader.c_str()));
    // No "Expect: 100-continue" pause before a large body; appending keeps the list's head.
    if (!headers || !curl_slist_append(headers.get(), "Expect:")) return std::nullopt;
    Answer answer;
    if (!setOptions(easy.get(), std::string(address), headers.get(), body, options, answer)) return std::nullopt;
    if (curl_easy_perform(easy.get()) != CURLE_OK || answer.tooLong) return std::nullopt;
    long status = 0;
    // As redirects are not followed, a 301 or 302 arrives here as the final status and counts as a
    // failure.
    if (curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
        return std::nullopt;
    return std::move(answer.body);
}

} // namespace app::crash
