-- Transfer configuration of the demo chain: from the head office to Campinas and to Belo
-- Horizonte, each destination standing as its customer of the inter-branch agreement 9000.
insert into partrf (trf_fg_orig, trf_fg_dest, trf_empresa, trf_cod_cliente, trf_cod_forn, trf_lp, trf_td) values
  (1, 2, '9000', '2', 1, 0, 0),
  (1, 3, '9000', '3', 1, 0, 0),
  (2, 1, '9000', '1', 2, 0, 0);
