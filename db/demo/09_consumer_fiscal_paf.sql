-- PAF-ECF information of the demo branches: the SP branches follow version 2.06 of the PAF-ECF
-- requirements, the MG branch 2.05.
insert into scfinfo (inf_fg, inf_er_paf_ecf, INF_VERSAO_PAF) values
  (1, '2.06', '3.2.1'), (2, '2.06', '3.2.1'), (3, '2.05', '3.2.1');
