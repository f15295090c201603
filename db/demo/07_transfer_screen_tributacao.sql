-- Taxation of the demo products for the transfer screen: the chain-wide rows of each state (SP for
-- branches 1 and 2, MG for branch 3), the alternative taxation of a transfer from SP to MG, the
-- interstate rates, and the PIS/COFINS rule of medicines and cosmetics.
-- Kinds: 0 taxed, 1 tax substitution, 2 exempt. Amounts are percentages.

insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_fg, trib_aliq_icms, trib_fundo_probreza,
  trib_tipo_tributacao, trib_mva, trib_perc_red_bc_icms) values
  (1001, 'SP', 0, 18.0000, 0.0000, 0, 0.0000, 0.0000),
  (1002, 'SP', 0, 18.0000, 2.0000, 0, 0.0000, 0.0000),
  (1003, 'SP', 0, 0.0000, 0.0000, 2, 0.0000, 0.0000),
  (1004, 'SP', 0, 18.0000, 0.0000, 1, 0.0000, 0.0000),
  (1005, 'SP', 0, 18.0000, 0.0000, 0, 0.0000, 0.0000),
  (1006, 'SP', 0, 18.0000, 0.0000, 0, 0.0000, 0.0000),
  (1001, 'MG', 0, 18.0000, 0.0000, 0, 0.0000, 0.0000),
  (1002, 'MG', 0, 18.0000, 2.0000, 0, 0.0000, 0.0000);

-- Transfers of taxed goods from branch 1 (SP) to MG: 12 % under CFOP 6152, for either contributor
-- type of the recipient (the chain's branches are registered as contributors, type 1).
insert into paricm3 (icm_fg_origem, icm_uf_origem, icm_uf_destino, icm_tipo_contribuinte, icm_cfop, icm_tipo_cfop,
  icm_origemmercadoria, icm_tributacao_origem, icm_codigo_produto, icm_aliquota, icm_codigo_trib_novo,
  icm_tipotributacao, icm_aliq_icms, icm_fundo_pobreza, icm_perc_red_bc_icms) values
  (1, 'SP', 'MG', 0, 6152, 8, null, 1, null, 18.0000, 1, 0, 12.0000, 0.0000, 0.0000),
  (1, 'SP', 'MG', 1, 6152, 8, null, 1, null, 18.0000, 1, 0, 12.0000, 0.0000, 0.0000);

insert into tribinterestadual (trib_uf_origem, trib_uf_destino, trib_aliquota_icms) values
  ('SP', 'MG', 12.0000), ('MG', 'SP', 12.0000);

insert into parpis1 (pis_codigo, pis_descricao, pis_cst, pis_aliquota) values (1, 'PIS NAO CUMULATIVO', 1, 1.6500);
insert into parcof1 (cof_codigo, cof_descricao, cof_cst, cof_aliquota) values
  (1, 'COFINS NAO CUMULATIVO', 1, 7.6000);

-- Real-profit branches (regime 3 counts as 2 here): transfers and other exits of chapters 30 and 33.
insert into partribpiscof (tpc_seq, tpc_enquadramento, tpc_ncm, tpc_dt_vigencia_inicial, tpc_dt_vigencia_final,
  tpc_operacoes, tpc_cfops, tpc_tipo_comercializacao, tpc_cod_pis, tpc_cod_cofins, tpc_cod_lei) values
  (10001, 2, '30', '2000-01-01', '2099-12-31', '7,10', '5152,6152,5409,6409,5949,6949', 0, 1, 1, 0),
  (10002, 2, '33', '2000-01-01', '2099-12-31', '7,10', '5152,6152,5409,6409,5949,6949', 0, 1, 1, 0);
