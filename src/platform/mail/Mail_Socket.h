#pragma once

// The TCP connection under the POP3 and SMTP sessions; not part of the platform interface.
#include <vmime/vmime.hpp>

#include <functional>
#include <memory>

namespace Mail_Socket {

/** Hears of the address a connection actually reached: true when it is a loopback address. */
using Peer_Check = std::function<void(bool loopback)>;

/**
 * Sockets that send each write at once (no Nagle delay between a command and the next) and tell
 * on_peer, right after connecting and before any byte goes out, whether the peer is this machine.
 */
std::shared_ptr<vmime::net::socketFactory> Factory(Peer_Check on_peer);

} // namespace Mail_Socket
