// A stand-in printer for bench/whole_process.sh: takes connections on 127.0.0.1, reads every
// byte and drops it, as fast as the sender sends. Prints its port on one line, then runs until
// it is ended by a signal.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

int main() {
  const int listening = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listening < 0 ||
      bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listening, 8) != 0 ||
      getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("bench_discard_listener");
    return 1;
  }
  std::printf("%d\n", ntohs(address.sin_port));
  std::fflush(stdout);

  std::vector<pollfd> watched{{listening, POLLIN, 0}};
  std::vector<char> buffer(1 << 20);
  for (;;) {
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      std::perror("bench_discard_listener");
      return 1;
    }
    for (std::size_t i = 1; i < watched.size(); ++i) {
      if (watched[i].revents == 0) continue;
      const ssize_t got = recv(watched[i].fd, buffer.data(), buffer.size(), 0);
      if (got < 0 && errno == EINTR) continue;
      // The sender is done or gone: close our side, as a printer does after a job.
      if (got <= 0) {
        close(watched[i].fd);
        watched[i].fd = -1;
      }
    }
    std::erase_if(watched, [](const pollfd& entry) { return entry.fd < 0; });
    if (watched[0].revents & POLLIN) {
      const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) watched.push_back({client, POLLIN, 0});
    }
  }
}
