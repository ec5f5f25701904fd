# The profile server in a container: `docker build -f packaging/containers/server.Containerfile
# -t emberkin-server .` from the checkout, then
# `docker run -p 8095:8095 -v emberkin-profiles:/var/lib/emberkin-server emberkin-server`, or with
# `-e EMBERKIN_SERVER_POSTGRES='host=db dbname=emberkin user=emberkin'` to keep the profiles in
# PostgreSQL. Settings are the EMBERKIN_SERVER_* variables.
FROM debian:bookworm-slim AS build
WORKDIR /src
COPY . .
RUN bash scripts/install-deps build \
 && cmake -S . -B /build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
 && cmake --build /build -j "$(nproc)" --target emberkin-server \
 && strip /build/emberkin-server

FROM debian:bookworm-slim
RUN apt-get update -qq \
 && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      libcpp-httplib0.11 libspdlog1.10 libfmt9 libpq5 libsodium23 libsqlite3-0 \
 && rm -rf /var/lib/apt/lists/* \
 && install -d -o 65534 -g 65534 -m 0700 /var/lib/emberkin-server
COPY --from=build /build/emberkin-server /usr/bin/emberkin-server
ENV EMBERKIN_SERVER_HOST=0.0.0.0 EMBERKIN_SERVER_PORT=8095 \
    EMBERKIN_SERVER_SQLITE=/var/lib/emberkin-server/profiles.sqlite
VOLUME /var/lib/emberkin-server
EXPOSE 8095
USER 65534:65534
STOPSIGNAL SIGTERM
ENTRYPOINT ["/usr/bin/emberkin-server"]
