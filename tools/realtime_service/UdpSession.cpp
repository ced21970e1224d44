#include "tools/realtime_service/UdpSession.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace LoopbackRealtime {

namespace {
int readInt(const std::uint8_t* bytes)
{
    return static_cast<int>((static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16)
        | (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3]);
}

int since(int now, int then)
{
    return static_cast<int>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(then));
}

long long distance(int number, int base)
{
    return static_cast<long long>(number) - static_cast<long long>(base);
}

std::string describeGiveUp(const UdpCommand& command, int now, const char* why)
{
    return std::string(why) + ": command type " + std::to_string(command.type) + " channel "
        + std::to_string(command.channel) + " number " + std::to_string(command.sequence) + ", sent "
        + std::to_string(command.sends) + " times, first " + std::to_string(since(now, command.firstSentAt))
        + " ms ago";
}

} // namespace

std::uint32_t udpCrc(const std::uint8_t* bytes, std::size_t size)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

bool readUdpCommands(const std::uint8_t* bytes, std::size_t size, int count, std::vector<UdpCommand>& commands)
{
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (size - at < static_cast<std::size_t>(Udp::HEADER))
            return false;
        const std::uint8_t* p = bytes + at;
        UdpCommand command;
        command.type = p[0];
        command.channel = p[1];
        command.flags = p[2];
        command.reserved = p[3];
        command.length = readInt(p + 4);
        command.sequence = readInt(p + 8);
        int header = Udp::HEADER;
        int length = Udp::HEADER;
        if (command.type == Udp::ACK)
            length = 20;
        else if (command.type == Udp::CONNECT || command.type == Udp::VERIFY)
            length = 44;
        else if (command.type >= Udp::RELIABLE && command.type <= Udp::FRAGMENT) {
            header = command.type == Udp::RELIABLE ? 12 : command.type == Udp::UNRELIABLE ? 16 : 32;
            if (command.length < header)
                return false;
            length = command.length;
        }
        if (static_cast<std::size_t>(length) > size - at)
            return false;
        if (command.type == Udp::ACK) {
            command.extra[0] = readInt(p + 12);
            command.extra[1] = readInt(p + 16);
        } else if (command.type == Udp::UNRELIABLE)
            command.extra[0] = readInt(p + 12);
        else if (command.type == Udp::FRAGMENT)
            for (int k = 0; k < 5; ++k)
                command.extra[k] = readInt(p + 12 + 4 * k);
        if (command.type == Udp::CONNECT || (command.type >= Udp::RELIABLE && command.type <= Udp::FRAGMENT))
            command.payload.assign(p + header, p + length);
        commands.push_back(std::move(command));
        at += static_cast<std::size_t>(length);
    }
    return true;
}

void writeUdpCommand(const UdpCommand& command, Bytes& out)
{
    out.push_back(command.type);
    out.push_back(command.channel);
    out.push_back(command.flags);
    out.push_back(command.reserved);
    putInt32(out, command.length);
    putInt32(out, command.sequence);
    const int extras = command.type == Udp::ACK ? 2
        : command.type == Udp::UNRELIABLE       ? 1
        : command.type == Udp::FRAGMENT         ? 5
                                                : 0;
    for (int k = 0; k < extras; ++k)
        putInt32(out, command.extra[k]);
    out.insert(out.end(), command.payload.begin(), command.payload.end());
}

int UdpSession::channelIndex(std::uint8_t channel) const
{
    if (channel == Udp::CONTROL || channel == channelCount)
        return channelCount;
    return channel < channelCount ? channel : -1;
}

void UdpSession::queueControl(UdpCommand command)
{
    command.sequence = ++channels[static_cast<std::size_t>(channelCount)].outgoing;
    mQueued.push_back(std::move(command));
}

void UdpSession::queueReliable(std::uint8_t channel, const Bytes& message)
{
    UdpChannel& target = channels[static_cast<std::size_t>(channelIndex(channel))];
    if (message.size() <= static_cast<std::size_t>(Udp::FRAGMENT_SIZE)) {
        UdpCommand command;
        command.type = Udp::RELIABLE;
        command.channel = channel;
        command.flags = 1;
        command.length = Udp::HEADER + static_cast<int>(message.size());
        command.sequence = ++target.outgoing;
        command.payload = message;
        mQueued.push_back(std::move(command));
        return;
    }
    const int total = static_cast<int>(message.size());
    const int count = (total + Udp::FRAGMENT_SIZE - 1) / Udp::FRAGMENT_SIZE;
    const int start = target.outgoing + 1;
    for (int k = 0; k < count; ++k) {
        const int offset = k * Udp::FRAGMENT_SIZE;
        const int size = std::min(Udp::FRAGMENT_SIZE, total - offset);
        UdpCommand fragment;
        fragment.type = Udp::FRAGMENT;
        fragment.channel = channel;
        fragment.flags = 1;
        fragment.length = 32 + size;
        fragment.sequence = ++target.outgoing;
        fragment.extra[0] = start;
        fragment.extra[1] = count;
        fragment.extra[2] = k;
        fragment.extra[3] = total;
        fragment.extra[4] = offset;
        fragment.payload.assign(message.begin() + offset, message.begin() + offset + size);
        mQueued.push_back(std::move(fragment));
    }
}

void UdpSession::queueUnreliable(std::uint8_t channel, const Bytes& message)
{
    if (message.size() > static_cast<std::size_t>(Udp::FRAGMENT_SIZE))
        return queueReliable(channel, message);
    UdpChannel& target = channels[static_cast<std::size_t>(channelIndex(channel))];
    UdpCommand command;
    command.type = Udp::UNRELIABLE;
    command.channel = channel;
    command.flags = 0;
    command.length = Udp::UNRELIABLE_HEADER + static_cast<int>(message.size());
    command.sequence = target.outgoing;
    command.extra[0] = ++target.outgoingUnreliable;
    command.payload = message;
    queueOnce(std::move(command));
}

void UdpSession::queueOnce(UdpCommand command)
{
    mOnce.push_back(std::move(command));
}

void UdpSession::queueAck(const UdpCommand& command, int packageSentTime)
{
    UdpCommand ack;
    ack.type = Udp::ACK;
    ack.channel = command.channel;
    ack.flags = 0;
    ack.length = 20;
    ack.extra[0] = command.sequence;
    ack.extra[1] = packageSentTime;
    mAcks.push_back(ack);
}

bool UdpSession::receive(const UdpCommand& command, std::vector<Bytes>& messages)
{
    const int index = channelIndex(command.channel);
    if (index < 0)
        return false;
    UdpChannel& channel = channels[static_cast<std::size_t>(index)];
    if (command.type == Udp::UNRELIABLE) {
        // As the client does: stale ones are dropped, those ahead of the reliable stream wait for it.
        if (distance(command.extra[0], channel.deliveredUnreliable) <= 0
            || distance(command.sequence, channel.delivered) < 0)
            return true;
        if (distance(command.extra[0], channel.deliveredUnreliable) > Udp::MAX_AHEAD
            || distance(command.sequence, channel.delivered) > Udp::MAX_AHEAD)
            return false;
        if (command.sequence == channel.delivered) {
            channel.deliveredUnreliable = command.extra[0];
            messages.push_back(command.payload);
        } else if (channel.storedUnreliable.size() < Udp::MAX_STORED_UNRELIABLE)
            channel.storedUnreliable.emplace(command.extra[0], command);
        return true;
    }
    if (index == channelCount || (command.type != Udp::RELIABLE && command.type != Udp::FRAGMENT))
        return true;
    const long long ahead = distance(command.sequence, channel.delivered);
    if (ahead <= 0 || channel.stored.count(command.sequence))
        return true;
    if (ahead > Udp::MAX_AHEAD)
        return false;
    if (command.type == Udp::FRAGMENT) {
        const int start = command.extra[0], count = command.extra[1], number = command.extra[2];
        const int total = command.extra[3], offset = command.extra[4];
        const int size = static_cast<int>(command.payload.size());
        if (count < 1 || count > Udp::MAX_FRAGMENTS || number < 0 || number >= count
            || distance(command.sequence, start) != number || total < 1 || total > Udp::MAX_TOTAL || offset < 0
            || offset >= total || static_cast<long long>(offset) + size > total)
            return false;
        for (const auto& entry : channel.stored)
            if (entry.second.type == Udp::FRAGMENT && entry.second.extra[0] == start
                && (entry.second.extra[1] != count || entry.second.extra[3] != total))
                return false;
    }
    channel.stored.emplace(command.sequence, command);
    return assemble(channel, messages);
}

bool UdpSession::assemble(UdpChannel& channel, std::vector<Bytes>& messages)
{
    for (;;) {
        auto next = channel.stored.find(channel.delivered + 1);
        if (next == channel.stored.end())
            return true;
        if (next->second.type == Udp::RELIABLE) {
            messages.push_back(std::move(next->second.payload));
            channel.stored.erase(next);
            ++channel.delivered;
            releaseUnreliable(channel, messages);
            continue;
        }
        const int start = next->second.extra[0], count = next->second.extra[1];
        if (start != next->first)
            return false;
        Bytes message(static_cast<std::size_t>(next->second.extra[3]));
        for (int k = 0; k < count; ++k) {
            auto part = channel.stored.find(start + k);
            if (part == channel.stored.end())
                return true;
            if (part->second.type != Udp::FRAGMENT || part->second.extra[0] != start)
                return false;
        }
        for (int k = 0; k < count; ++k) {
            auto part = channel.stored.find(start + k);
            std::copy(
                part->second.payload.begin(), part->second.payload.end(), message.begin() + part->second.extra[4]);
            channel.stored.erase(part);
        }
        channel.delivered = start + count - 1;
        messages.push_back(std::move(message));
        releaseUnreliable(channel, messages);
    }
}

void UdpSession::releaseUnreliable(UdpChannel& channel, std::vector<Bytes>& messages)
{
    for (auto it = channel.storedUnreliable.begin(); it != channel.storedUnreliable.end();) {
        const UdpCommand& command = it->second;
        if (distance(command.sequence, channel.delivered) > 0) {
            ++it;
            continue;
        }
        if (command.sequence == channel.delivered && distance(it->first, channel.deliveredUnreliable) > 0) {
            channel.deliveredUnreliable = it->first;
            messages.push_back(command.payload);
        }
        it = channel.storedUnreliable.erase(it);
    }
}

void UdpSession::onAck(int channelByte, int sequence, int sample)
{
    const auto found = std::find_if(mInFlight.begin(), mInFlight.end(),
        [&](const UdpCommand& command) { return command.channel == channelByte && command.sequence == sequence; });
    if (found == mInFlight.end())
        return;
    mInFlight.erase(found);
    if (sample >= 0) {
        mSrtt += (sample - mSrtt) / 8;
        mVariance += (std::abs(sample - mSrtt) - mVariance) / 4;
    }
}

std::vector<Bytes> UdpSession::packages(int now, bool crc, bool& dead)
{
    std::vector<std::size_t> dueIndex;
    for (std::size_t i = 0; i < mInFlight.size(); ++i) {
        UdpCommand& command = mInFlight[i];
        if (since(now, command.firstSentAt) > giveUpMs) {
            mGiveUpReason = describeGiveUp(command, now, "unacknowledged too long");
            dead = true;
            return {};
        }
        if (since(now, command.sentAt) <= command.timeout)
            continue;
        if (command.sends >= Udp::MAX_SENDS) {
            mGiveUpReason = describeGiveUp(command, now, "sent too often");
            dead = true;
            return {};
        }
        // Doubled, but never beyond the cap: a doubling without bound leaves only five sends in the
        // give-up time, and at a tenth lost each way a live connection then ends every few minutes.
        if (command.timeout < Udp::MAX_RESEND_MS)
            command.timeout = std::min(command.timeout * 2, Udp::MAX_RESEND_MS);
        dueIndex.push_back(i);
    }
    std::size_t taken = 0;
    while (taken < mQueued.size() && mInFlight.size() + taken < static_cast<std::size_t>(Udp::MAX_IN_FLIGHT))
        ++taken;
    const std::size_t firstNew = mInFlight.size();
    for (std::size_t i = 0; i < taken; ++i) {
        UdpCommand command = std::move(mQueued[i]);
        command.firstSentAt = now;
        command.timeout = std::max(Udp::MIN_RESEND_MS, mSrtt + 4 * mVariance);
        mInFlight.push_back(std::move(command));
        dueIndex.push_back(firstNew + i);
    }
    mQueued.erase(mQueued.begin(), mQueued.begin() + static_cast<std::ptrdiff_t>(taken));

    std::vector<Bytes> out;
    Bytes package;
    int count = 0;
    const int headerSize = crc ? Udp::HEADER + Udp::CRC : Udp::HEADER;
    auto finish = [&] {
        if (count == 0)
            return;
        package[0] = static_cast<std::uint8_t>(peerId >> 8);
        package[1] = static_cast<std::uint8_t>(peerId);
        package[2] = crc ? 0xCC : 0;
        package[3] = static_cast<std::uint8_t>(count);
        Bytes header;
        putInt32(header, now);
        putInt32(header, challenge);
        std::copy(header.begin(), header.end(), package.begin() + 4);
        if (crc) {
            const std::uint32_t value = udpCrc(package.data(), package.size());
            Bytes field;
            putInt32(field, static_cast<int>(value));
            std::copy(field.begin(), field.end(), package.begin() + Udp::HEADER);
        }
        out.push_back(std::move(package));
        package.clear();
        count = 0;
    };
    auto add = [&](const UdpCommand& command) {
        if (package.empty())
            package.assign(static_cast<std::size_t>(headerSize), 0);
        if (package.size() + static_cast<std::size_t>(command.length) >= static_cast<std::size_t>(Udp::MAX_PACKAGE)
            || count == 255) {
            finish();
            package.assign(static_cast<std::size_t>(headerSize), 0);
        }
        writeUdpCommand(command, package);
        ++count;
    };
    for (const UdpCommand& ack : mAcks)
        add(ack);
    mAcks.clear();
    for (std::size_t index : dueIndex) {
        UdpCommand& command = mInFlight[index];
        command.sentAt = now;
        ++command.sends;
        add(command);
    }
    for (const UdpCommand& command : mOnce)
        add(command);
    mOnce.clear();
    finish();
    return out;
}

} // namespace LoopbackRealtime
