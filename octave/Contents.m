% ariw: Bayesian analysis of covariance paths under an autoregressive inverse-Wishart law
% Version 0.1.0
%
% The overview of every function is help ariw.
