/*
 * Builds the canned replies of the test peers. Each static factory starts from a default reply (an
 * answer, status 200, JSON content type) and sets only the fields its kind needs. The
 * rvalue-qualified modifiers adjust a temporary and move it out, so they chain onto a factory
 * call. gzipped packs the body in one deflate pass and marks the reply raw.
 */
#include "platform/testing/canned_reply.h"

#include <utility>
#include <zlib.h>

namespace platform {

CannedReply CannedReply::text(std::string body, std::string contentType)
{
    CannedReply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

CannedReply CannedReply::withStatus(int status, std::string reason, std::string body)
{
    CannedReply reply;
    reply.status = status;
    reply.reason = std::move(reason);
    reply.body = std::move(body);
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
}

CannedReply CannedReply::failure(HttpError error)
{
    CannedReply reply;
    reply.kind = Kind::Failure;
    reply.error = std::move(error);
    reply.connects = false;
    return reply;
}

CannedReply CannedReply::noConnection()
{
    return failure(HttpError::noConnection());
}

CannedReply CannedReply::connectionLost()
{
    // Uses the same error as noConnection, but connects stays true, so the failure is reported
    // after "started".
    auto reply = failure(HttpError::noConnection());
    reply.connects = true;
    return reply;
}

CannedReply CannedReply::stall()
{
    CannedReply reply;
    reply.kind = Kind::Stall;
    return reply;
}

CannedReply CannedReply::drop()
{
    CannedReply reply;
    reply.kind = Kind::Drop;
    return reply;
}

CannedReply CannedReply::after(double seconds) &&
{
    delay = seconds;
    // Moving out of the temporary lets a chain like text("{}").after(2) yield a single value.
    return std::move(*this);
}

CannedReply CannedReply::trickled(double seconds) &&
{
    trickle = seconds;
    return std::move(*this);
}

CannedReply CannedReply::gzipped() &&
{
    // If the gzip stream cannot be set up, the reply comes back unchanged, with no
    // Content-Encoding header.
    z_stream stream {};
    // 15 + 16: a gzip wrapper around the deflate data.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::move(*this);
    // deflateBound gives an upper limit for the whole output, so one Z_FINISH call fits in this
    // buffer. The resize to total_out then trims the unused tail.
    std::string packed(deflateBound(&stream, body.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(body.data());
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    body = std::move(packed);
    headers.emplace_back("Content-Encoding", "gzip");
    // Being raw keeps the loopback server from compressing the already gzipped body a second time.
    raw = true;
    return std::move(*this);
}

}
