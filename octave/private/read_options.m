% READ_OPTIONS  Name-value options over their defaults: opt holds every
% option with its default value, args the caller's name, value pairs (names
% in any case). An unknown name is an ariw:badOption error listing the others,
% as in every toolbox function.
%
%   opt = read_options (fname, opt, args)
function opt = read_options (fname, opt, args)
  if (mod (numel (args), 2) ~= 0)
    input_error (fname, 'badOption', 'options come in name, value pairs');
  end
  for k = 1:2:numel (args)
    key = args{k};
    if (~ischar (key) || ~isfield (opt, lower (key)))
      if (ischar (key))
        what = ['''' key ''''];
      else
        what = sprintf ('of class %s', class (key));
      end
      input_error (fname, 'badOption', 'unknown option %s; the options are %s', what, ...
            strjoin (fieldnames (opt).', ', '));
    end
    opt.(lower (key)) = args{k+1};
  end
end
