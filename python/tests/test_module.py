"""The module itself: import, version, classes and the errors' attributes."""
import re

import pytest

import tarn


def test_version_and_classes():
    assert re.match(r"\d+\.\d+\.\d+", tarn.version())
    classes = tarn.classes()
    assert classes["nTARN100::tBufferInputStreamUserModeSettings"] is True
    assert classes["nTARNSIM100::tSimulatedInputDeviceSettings"] is True
    assert "nTARN100::iBufferInputStream" in classes


def test_the_exceptions_form_one_family():
    assert issubclass(tarn.Timeout, tarn.Error)
    assert issubclass(tarn.Overwrite, tarn.Error)
    assert issubclass(tarn.Error, Exception)


@pytest.mark.parametrize(
    "arguments, field",
    [
        ({"channels": 0}, "channels"),
        ({"rate": -1.0}, "rate"),
        ({"pattern": "triangle"}, "pattern"),
        ({"raw_type": "i64"}, "raw_type"),
        ({"range": 0.0}, "range"),
    ],
)
def test_an_invalid_acquisition_names_its_field(arguments, field):
    with pytest.raises(tarn.Error) as raised:
        tarn.Task.acquire(**arguments)
    error = raised.value
    assert error.code == -50001
    assert error.values == {"class": "tarn.Task", "field": field}
    assert "-50001" in error.message and field in error.message
    assert str(error) == error.message


def test_every_function_has_a_docstring():
    names = ["version", "oldest_compatible_version", "classes", "live_references"]
    for name in names:
        assert getattr(tarn, name).__doc__
    for name in ["from_json", "acquire", "start", "stop", "close", "cancel", "available", "read",
                 "write", "output_counts", "__enter__", "__exit__"]:
        assert getattr(tarn.Task, name).__doc__, name


def test_the_stubs_describe_what_the_module_offers():
    import ast
    import pathlib
    stubs = ast.parse((pathlib.Path(__file__).parents[1] / "tarn.pyi").read_text())
    top = {node.name for node in stubs.body
           if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    offered = {name for name in dir(tarn) if not name.startswith("__")}
    assert top == offered
    task_stub = next(node for node in stubs.body
                     if isinstance(node, ast.ClassDef) and node.name == "Task")
    stubbed = {node.name for node in task_stub.body if isinstance(node, ast.FunctionDef)}
    methods = {name for name in dir(tarn.Task)
               if not name.startswith("_") or name in ("__enter__", "__exit__")}
    assert stubbed == methods
