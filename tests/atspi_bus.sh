# Sourced by the scripts that run the program on the AT-SPI accessibility bus.
# start_atspi_bus LOG: starts the bus on the session bus, its output in LOG; its pid in bus_pid.
start_atspi_bus() {
    local launcher= l
    for l in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [ -x "$l" ] && launcher=$l && break
    done
    [ -n "$launcher" ] || { echo "FAIL: no at-spi-bus-launcher (Debian package at-spi2-core)"; exit 1; }
    "$launcher" --launch-immediately 2>"$1" &
    bus_pid=$!
}
