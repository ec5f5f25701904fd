"""scripts/dask-sim on a Dask cluster of this machine: a scheduler and two workers on loopback,
started by the test on free ports. The report of the run spread over the workers is the report
of the same run played at once, byte for byte."""
import json
import os
import socket
import subprocess
import sys
import time

import pytest

SIM = os.environ.get("EMBERKIN_SIM_BINARY", "build/emberkin-sim")
SOURCE = os.environ.get("EMBERKIN_SOURCE_DIR", ".")
RUN = ["--matches", "40", "--seed", "7", "--jobs", "1", "--level", "3"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@pytest.fixture(scope="module")
def cluster(tmp_path_factory):
    folder = tmp_path_factory.mktemp("dask")
    port = free_port()
    address = f"tcp://127.0.0.1:{port}"
    procs = [subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", str(port),
                               "--no-dashboard"], cwd=folder,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    for i in range(2):
        procs.append(subprocess.Popen(
            [sys.executable, "-m", "distributed.cli.dask_worker", address, "--host", "127.0.0.1", "--nworkers", "1", "--nthreads", "1",
             "--no-dashboard", "--no-nanny", "--local-directory", str(folder / f"w{i}")],
            cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    from distributed import Client
    try:
        with Client(address, timeout=60) as client:
            client.wait_for_workers(2, timeout=60)
        yield address
    finally:
        for p in reversed(procs):
            p.terminate()
        for p in procs:
            try:
                p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                p.kill()


def test_the_run_spread_over_two_workers_gives_the_report_of_one_run(cluster, tmp_path):
    spread, whole = tmp_path / "spread", tmp_path / "whole"
    done = subprocess.run([sys.executable, os.path.join(SOURCE, "scripts/dask-sim"),
                           "--scheduler", cluster, "--shards", "4", "--sim", SIM,
                           "--report", str(spread), "--", *RUN],
                          capture_output=True, text=True, timeout=240)
    assert done.returncode == 0, done.stderr
    line = json.loads(done.stdout)
    assert line["shards"] == 4 and line["matches"] == 40 and line["workers"] >= 1
    subprocess.run([SIM, *RUN, "--report", str(whole)], check=True, capture_output=True,
                   timeout=240)
    assert (spread / "report.json").read_bytes() == (whole / "report.json").read_bytes()
    assert (spread / "report.html").read_bytes() == (whole / "report.html").read_bytes()


def test_options_of_its_own_are_refused_after_the_separator(cluster, tmp_path):
    done = subprocess.run([sys.executable, os.path.join(SOURCE, "scripts/dask-sim"),
                           "--scheduler", cluster, "--report", str(tmp_path / "r"), "--",
                           "--matches", "4", "--shard", "1/2"],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 2 and "--shard is given by this script" in done.stderr
