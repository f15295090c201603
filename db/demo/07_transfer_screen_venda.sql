-- Sale side of the screen: the chart-of-accounts links of the agreement note (operation 0) and of
-- the customer return (operation 29) in every demo branch.
insert into scclig (lig_fg, lig_operacao, lig_grupo, lig_conta) values
  (1, 0, 1, 2), (1, 29, 3, 1),
  (2, 0, 1, 2), (2, 29, 3, 1),
  (3, 0, 1, 2), (3, 29, 3, 1);

-- The agreement note's CFOPs (in state and across states).
insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao, cfo_cfop_st, cfo_situacao, cfo_cfop_devolucao,
  cfo_cmv_entrada, cfo_gnre) values
  (5949, 22, 'NOTA CONVENIO - OUTRA SAIDA NAO ESPECIFICADA', 0, 0, 0, '0', '0'),
  (6949, 23, 'NOTA CONVENIO - OUTRA SAIDA NAO ESPECIFICADA', 0, 0, 0, '0', '0');

-- A paper sale of branch 1 (M1 note 500, type code 8) that customers return: five dipyrone at 3.10
-- taxed at 18 % and two sunscreens under tax substitution, with their tax records.
insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_vend, lct_empresa, lct_cod_cliente,
  lct_dt_emissao, lct_nat_oper, lct_vlr_nota, lct_mod_pgto, lct_hora, lct_grupo, lct_conta) values
  (1, 8, 500, '--', 2, 1, 1, '2026-12-01', 5102, 85.50, 1, '09:00:00', 1, 2);
insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, lct_vlr_total) values
  (1, 8, 500, '--', 1, 1001, 5, 15.50),
  (1, 8, 500, '--', 2, 1004, 2, 70.00);
insert into lctcfop (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante,
  lct_cfop_lcto, lct_origem_mercadoria, lct_cst_csosn) values
  (1, 0, 8, 500, '--', 1, 0, 5102, 0, 0),
  (1, 0, 8, 500, '--', 2, 0, 5405, 0, 60);
insert into lcticms (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante,
  lct_valor_bc, lct_perc, lct_valor_icms) values
  (1, 0, 8, 500, '--', 1, 0, 15.50, 18.0000, 2.79);
