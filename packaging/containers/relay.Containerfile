# The room relay in a container: `docker build -f packaging/containers/relay.Containerfile -t
# emberkin-relay .` from the checkout, then `docker run -p 8096:8096 -p 8097:8097 emberkin-relay`.
# Settings are the EMBERKIN_RELAY_* variables (`-e EMBERKIN_RELAY_REDIS=redis:6379`).
FROM debian:bookworm-slim AS build
WORKDIR /src
COPY . .
RUN bash scripts/install-deps build \
 && cmake -S . -B /build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
 && cmake --build /build -j "$(nproc)" --target emberkin-relay \
 && strip /build/servers/relay/emberkin-relay

FROM debian:bookworm-slim
RUN apt-get update -qq \
 && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      libhiredis0.14 libcpp-httplib0.11 libspdlog1.10 libfmt9 \
 && rm -rf /var/lib/apt/lists/*
COPY --from=build /build/servers/relay/emberkin-relay /usr/bin/emberkin-relay
ENV EMBERKIN_RELAY_HOST=0.0.0.0 EMBERKIN_RELAY_PORT=8096 EMBERKIN_RELAY_HTTP_PORT=8097
EXPOSE 8096 8097
USER 65534:65534
STOPSIGNAL SIGTERM
ENTRYPOINT ["/usr/bin/emberkin-relay"]
