/*
 * Packs commands and answers into the bytes sent over the socket and reads them back. Both
 * decoders keep no state: the caller passes everything received so far and calls again with more
 * while the result is Incomplete. They refuse a bad leading byte at once, then compare the size
 * with the lengths the message declares, and look at the contents last. What they put in the
 * output argument counts only after Complete.
 */
#include "core/app/command_message.h"

#include "core/platform/memo_text_codec.h"

namespace tacklet {

// A kind added later counts as not starting the program until it is named here.
bool startsProgram(CommandKind kind) {
    return kind == CommandKind::None || kind == CommandKind::New || kind == CommandKind::ShowAll;
}

std::string encodeCommand(const ProgramCommand& command) {
    std::string message;
    message += static_cast<char>(kCommandProtocol);
    message += static_cast<char>(command.kind);
    // High byte first: 300 bytes of text are sent as 1, 44. Two bytes carry at most 65535, and the
    // text must already be a valid memo text, since nothing is checked here.
    message += static_cast<char>((command.text.size() >> 8) & 0xFF);
    message += static_cast<char>(command.text.size() & 0xFF);
    message += command.text;
    // decodeCommand refuses a whole message over a bad startup ID, so an invalid one is left out
    // and the command still arrives.
    const std::string id = isStartupId(command.startupId) ? command.startupId : std::string();
    message += static_cast<char>(id.size());
    message += id;
    return message;
}

MessageState decodeCommand(std::string_view bytes, ProgramCommand& command) {
    // char may be signed; without the cast a byte such as 0xFF would turn negative and spoil the
    // comparisons and shifts.
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    if (bytes.size() > kCommandMessageMaxBytes) {
        return MessageState::Malformed;
    }
    if (!bytes.empty() && byte(0) != kCommandProtocol) {
        return MessageState::Malformed;
    }
    // None is refused as well. Restore is the upper bound, so a kind added after it must move this
    // check.
    if (bytes.size() > 1 && (byte(1) < static_cast<std::uint8_t>(CommandKind::New) ||
                             byte(1) > static_cast<std::uint8_t>(CommandKind::Restore))) {
        return MessageState::Malformed;
    }
    if (bytes.size() < kCommandHeaderBytes) {
        return MessageState::Incomplete;
    }
    const auto kind = static_cast<CommandKind>(byte(1));
    const std::size_t length = (std::size_t{byte(2)} << 8) | byte(3);
    if (length > kMemoTextMaxUtf8Bytes || (length > 0 && kind != CommandKind::New)) {
        return MessageState::Malformed;
    }
    // With 5 bytes of text the ID's length is at index 9, so the shortest whole message has 10
    // bytes; an ID of 3 makes it 13.
    const std::size_t idAt = kCommandHeaderBytes + length;
    if (bytes.size() < idAt + 1) {
        return MessageState::Incomplete;
    }
    const std::size_t idLength = byte(idAt);
    if (bytes.size() < idAt + 1 + idLength) {
        return MessageState::Incomplete;
    }
    if (bytes.size() > idAt + 1 + idLength) {
        return MessageState::Malformed;
    }
    std::string_view text = bytes.substr(kCommandHeaderBytes, length);
    std::string_view id = bytes.substr(idAt + 1);
    MemoTextCodec codec;
    // Checked only once all bytes are here, because a UTF-8 character cut off midway would look
    // invalid. An empty ID means none and skips its check.
    if (!isMemoText(text, codec) || (!id.empty() && !isStartupId(id))) {
        return MessageState::Malformed;
    }
    command = {kind, std::string(text), std::string(id)};
    return MessageState::Complete;
}

std::string encodeAnswer(const CommandAnswer& answer) {
    std::string message;
    message += static_cast<char>(answer.reply);
    if (answer.reply == CommandReply::Done) {
        const std::string text = answer.text.substr(0, kAnswerPathMaxBytes);
        message += static_cast<char>((text.size() >> 8) & 0xFF);
        message += static_cast<char>(text.size() & 0xFF);
        message += text;
        return message;
    }
    // A reply with neither path nor error is sent as three bytes, the length being 0.
    const bool detail = !answer.path.empty() || answer.error != 0;
    const std::string path = answer.path.substr(0, kAnswerPathMaxBytes);
    const std::size_t length = detail ? 2 + path.size() : 0;
    message += static_cast<char>((length >> 8) & 0xFF);
    message += static_cast<char>(length & 0xFF);
    if (detail) {
        // The error must fit 16 signed bits: 28 is sent as 00 1C, -2 as FF FE.
        const auto error = static_cast<std::uint16_t>(static_cast<std::int16_t>(answer.error));
        message += static_cast<char>(error >> 8);
        message += static_cast<char>(error & 0xFF);
        message += path;
    }
    return message;
}

MessageState decodeAnswer(std::string_view bytes, CommandAnswer& answer) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    if (!bytes.empty() && byte(0) > static_cast<std::uint8_t>(CommandReply::NothingToRestore)) {
        return MessageState::Malformed;
    }
    // A lone reply byte is Incomplete, never Complete, so a caller that accepts such an answer
    // must handle it itself.
    if (bytes.size() < kAnswerHeaderBytes) {
        return MessageState::Incomplete;
    }
    const std::size_t length = (std::size_t{byte(1)} << 8) | byte(2);
    const bool done = byte(0) == static_cast<std::uint8_t>(CommandReply::Done);
    // Outside Done, a detail starts with the two-byte error, so a length of 1 cannot be right and
    // the limit is 2 higher than for a Done text.
    if ((length == 1 && !done) || length > 2 + kAnswerPathMaxBytes ||
        (done && length > kAnswerPathMaxBytes)) {
        return MessageState::Malformed;
    }
    if (bytes.size() < kAnswerHeaderBytes + length) {
        return MessageState::Incomplete;
    }
    if (bytes.size() > kAnswerHeaderBytes + length) {
        return MessageState::Malformed;
    }
    answer = {static_cast<CommandReply>(byte(0)), {}, 0};
    if (done) {
        const std::string_view text = bytes.substr(kAnswerHeaderBytes);
        if (!isStrictUtf8(text) || text.find_first_of("\r\n") != std::string_view::npos) {
            return MessageState::Malformed;
        }
        answer.text = std::string(text);
    } else if (length > 0) {
        // The way through int16_t brings the sign back: FF FE is 65534, then -2.
        answer.error =
            static_cast<std::int16_t>(static_cast<std::uint16_t>((byte(3) << 8) | byte(4)));
        answer.path = std::string(bytes.substr(kAnswerHeaderBytes + 2));
    }
    return MessageState::Complete;
}

}  // namespace tacklet
