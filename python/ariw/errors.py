"""The exceptions of the ariw package.

Every failure of an entry raises a subclass of :class:`Error` carrying the
identifier and the message the Octave plug-in gives for the same inputs,
e.g. ``Coder:MATLAB:posdef`` and ``"gen_Inuwishinv: Matrix must be positive
definite. (in chol at chol.cpp:19:70)"``. Match on ``err.identifier``, never
on the message. The subclass says which family the identifier belongs to
(docs/errors.md):

=====================  ==================================  ==================
class                  identifiers                         also a
=====================  ==================================  ==================
``InputError``         ``ariw:input:*``                    ``ValueError``
``CheckError``         ``ariw:runtime:*``                  ``ValueError``
``CatalogueError``     ``Coder:*``, ``MATLAB:pmaxsize``    ``ValueError``
``OutOfMemoryError``   ``MATLAB:nomem``                    ``MemoryError``
``ToolboxError``       ``ariw:*`` of the toolbox functions ``ValueError``
=====================  ==================================  ==================
"""

from typing import NamedTuple, Optional, Tuple, Union


class Location(NamedTuple):
    """Where the check that raised sits: routine, source file, line, column,
    and for an index check the name of the indexed array (else "")."""

    function: str
    file: str
    line: int
    column: int
    array: str


class Error(Exception):
    """A failure of an ariw call.

    Attributes:
        identifier: the stable identifier, as ``err.identifier`` in Octave.
        message: the message, as ``err.message`` in Octave.
        arguments: the typed arguments of the message (text or integers).
        location: a :class:`Location`, or None for errors about the call's
            arguments themselves.
    """

    def __init__(self, identifier: str, message: str,
                 arguments: Tuple[Union[str, int], ...] = (),
                 location: Optional[Location] = None):
        super().__init__(message)
        self.identifier = identifier
        self.message = message
        self.arguments = tuple(arguments)
        self.location = location

    def __str__(self) -> str:
        return self.message

    def __reduce__(self):
        # Pickled whole, so that an error raised in a worker process
        # (multiprocessing, concurrent.futures) arrives with its identifier.
        return (type(self), (self.identifier, self.message, self.arguments, self.location))

    def __repr__(self) -> str:
        return f"{type(self).__name__}({self.identifier!r}, {self.message!r})"


class InputError(Error, ValueError):
    """An input refused before the computation starts (``ariw:input:*``)."""


class CheckError(Error, ValueError):
    """An index, whole-number, extent or loop check of the computation
    (``ariw:runtime:*``)."""


class CatalogueError(Error, ValueError):
    """An error of the catalogue raised by the computation (``Coder:*``,
    ``MATLAB:pmaxsize``): not positive definite, inner dimensions, domain..."""


class OutOfMemoryError(Error, MemoryError):
    """Memory for an array could not be had (``MATLAB:nomem``)."""


class ToolboxError(Error, ValueError):
    """A failure of a toolbox function of the package (the variate helpers,
    ``estimate``, the fit): ``ariw:badValue``, ``ariw:missingData``,
    ``ariw:collinearSeries``, ``ariw:estimator:badInput`` ..., the
    identifiers the Octave toolbox reports for the same inputs."""


class ToolboxWarning(UserWarning):
    """A warning of the toolbox (``ariw:nearlyCollinear``,
    ``ariw:priorDominates``), with the identifier Octave's warning has."""

    def __init__(self, identifier: str, message: str):
        super().__init__(message)
        self.identifier = identifier
        self.message = message

    def __reduce__(self):
        return (type(self), (self.identifier, self.message))


def error_class(identifier: str) -> type:
    """The :class:`Error` subclass raised for an identifier."""
    if identifier.startswith("ariw:input:"):
        return InputError
    if identifier.startswith("ariw:runtime:"):
        return CheckError
    if identifier == "MATLAB:nomem":
        return OutOfMemoryError
    if identifier.startswith("ariw:"):
        return ToolboxError
    return CatalogueError


def _from_core(identifier: str, message: str, arguments: tuple,
               location: Optional[tuple]) -> Error:
    """The exception the extension module raises for a failed call."""
    where = Location(*location) if location is not None else None
    return error_class(identifier)(identifier, message, arguments, where)
