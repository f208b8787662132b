% style = progress_style ()
% How progress is shown: 'terminal' when Octave's standard output is a
% terminal (one line updated in place), 'lines' otherwise (a file, a pipe, a
% batch job: plain lines). ARIW_PROGRESS=terminal or =lines in the
% environment overrides the guess.
function style = progress_style ()
  style = lower (getenv ('ARIW_PROGRESS'));
  if (any (strcmp (style, {'terminal', 'lines'})))
    return;
  end
  style = 'lines';
  if (isunix () && system ('test -t 1') == 0)
    style = 'terminal';
  end
end
