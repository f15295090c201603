-- Demo cash: the chart of cash accounts the transfer screen posts to, an open box of the day on the
-- terminal of branch 1 (GERAL0001: the branch identifies its terminals as GERAL), the fixed transfer
-- box of branch 2, and receivable titles and a cheque of an agreement member.

insert into scccad (cad_grupo, cad_conta, cad_descricao, cad_lanc_cx_diario, cad_lanc_cx_geral,
  cad_lanc_cx_financ) values
  (1, 1, 'VENDAS A VISTA', '1', '1', '1'),
  (1, 2, 'TRANSFERENCIAS ENTRE FILIAIS', '1', '0', '1'),
  (1, 3, 'TRANSFERENCIAS DE IMOBILIZADO', '1', '0', '0'),
  (2, 1, 'DEVOLUCOES DE CLIENTES', '1', '1', '0'),
  (3, 1, 'AJUSTES DE ESTOQUE', '0', '0', '1');

insert into sccusr (usr_terminal, usr_caixa, usr_data, usr_situacao) values
  ('GERAL0001', 1, current_date, '0'),
  ('CXTRANSF0002', 1, current_date, '0');

insert into scclct1 (lct_terminal, lct_data, lct_caixa, lct_dt_abertura, lct_hora_i, lct_vlr_abertura,
  lct_usuario, lct_fg_abriu) values
  ('GERAL0001', current_date, 1, current_date, '08:00:00', 150.00, 'DEMO', 1),
  ('CXTRANSF0002', current_date, 1, current_date, '08:00:00', 0, 'DEMO', 2);

update scfpar set par_caixa_transf = concat(rpad('CXTRANSF0002', 20, ' '), ' 1',
  date_format(current_date, '%d/%m/%Y')) where par_fg = 2;

insert into carcdt (cdt_fg, cdt_num, cdt_empresa, cdt_cod_cliente, cdt_dt_emissao, cdt_dt_vcto, cdt_vlr_nota,
  cdt_vlr_titulo, cdt_vlr_parcial, cdt_situacao, cdt_nota, cdt_grupo, cdt_conta) values
  (1, '0100001234-1', 10, 1001, current_date - interval 70 day, current_date - interval 40 day, 180.00,
   90.00, 20.00, 0, 1234, 1, 1),
  (1, '0100001234-2', 10, 1001, current_date - interval 70 day, current_date - interval 10 day, 180.00,
   90.00, 0, 0, 1234, 1, 1),
  (2, '0200005678-1', 10, 1002, current_date - interval 20 day, current_date + interval 10 day, 60.00,
   60.00, 0, 0, 5678, 1, 1);

insert into carpre (pre_fg, pre_num, pre_empresa, pre_cod_cliente, pre_situacao, pre_fg_recebeu, pre_dt_bom,
  pre_versao_reg, pre_vlr_cheque) values
  (1, 'CH000123', 10, 1001, 0, 1, current_date - interval 35 day, 1, 45.00);
