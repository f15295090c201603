-- Demo products of the chain: medicines with their substances, one controlled drug under lot
-- control, a cosmetic with ST taxation, a use-and-consumption item and a fixed asset; their rows
-- in branches 1 and 2 (SP) and 3 (MG), linked barcodes, lots and stock that the ledger explains.

insert into esttdp (tdp_tipo_produto, tdp_descricao, tdp_grupo_principal, tdp_exigir_ms, tdp_situacao) values
  (1, 'MEDICAMENTO', 1, '1', 0),
  (2, 'MEDICAMENTO CONTROLADO', 1, '1', 0),
  (3, 'PERFUMARIA', 3, '0', 0),
  (16, 'USO E CONSUMO', 16, '0', 0),
  (15, 'IMOBILIZADO', 15, '0', 0);

insert into tdppar (tdp_fg, tdp_tipo_produto, tdp_controlar_lotes, tdp_exigir_ms, tdp_avisar_vcto_meses_entrada) values
  (1, 1, '1', '1', 6), (2, 1, '1', '1', 6), (3, 1, '1', '1', 6),
  (1, 2, '1', '1', 12), (2, 2, '1', '1', 12), (3, 2, '1', '1', 12),
  (1, 3, '0', '0', 0), (2, 3, '0', '0', 0), (3, 3, '0', '0', 0);

insert into estaux (aux_auxiliar, aux_descricao, aux_gerar_info_sngpc) values
  (1, 'DIPIRONA MONOIDRATADA', '0'),
  (2, 'AMOXICILINA', '0'),
  (3, 'CLONAZEPAM', '1');

-- Taxation codes of the branch rows: 1 taxed (18 % in SP, 18 % in MG), 2 ST, 7 exempt.
insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_apresentacao, cad_laboratorio, cad_tipo_produto,
  cad_nome_lab, cad_nome_tp, cad_unimed, cad_qtde_caixa, cad_continuo, cad_lista, cad_prodpmc, cad_reg_ms, cad_ncm,
  cad_dt_cadastro, cad_origem_prod, cad_cest, cad_perc_comis_padrao) values
  (1001, '7891000100103', 'DIPIRONA SODICA 500MG', 'CX 10 COMP', 10, 1, 'LAB EXEMPLO', 'MEDICAMENTO', 'CX', 1, '0', 0,
   '1', '1012345670011', '3004.90.99', '2020-03-02', 0, '1300100', 2.0),
  (1002, '7891000200200', 'AMOXICILINA 500MG', 'CX 21 CAPS', 11, 1, 'FARMA MODELO', 'MEDICAMENTO', 'CX', 1, '0', 1,
   '1', '1054321000022', '3004.10.19', '2021-07-15', 0, '1300100', 2.0),
  (1003, '7891000300307', 'CLONAZEPAM 2MG', 'CX 30 COMP', 10, 2, 'LAB EXEMPLO', 'MEDICAMENTO CONTROLADO', 'CX', 1,
   '1', 2, '1', '1012340980033', '3004.90.69', '2019-11-20', 0, '1300100', 1.0),
  (1004, '7891000400403', 'PROTETOR SOLAR FPS50', 'FR 120ML', 20, 3, 'COSMETICA EXEMPLO', 'PERFUMARIA', 'UN', 1, '0',
   0, '0', '', '3304.99.90', '2022-01-10', 0, '2003800', 5.0),
  (1005, '7891000500500', 'SACOLA PLASTICA', 'PCT 100', 30, 16, 'EMBALAGENS SA', 'USO E CONSUMO', 'PC', 1, '0', 0,
   '0', '', '3923.21.90', '2022-01-10', 0, '', 0),
  (1006, '0000000010066', 'BALCAO REFRIGERADO', 'UN', 40, 15, 'REFRIGERACAO EXEMPLO', 'IMOBILIZADO', 'UN', 1, '0',
   0, '0', '', '8418.50.10', '2023-05-05', 0, '', 0);

insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar, aux_is_principal) values
  (1001, 0, 1, '1'), (1002, 0, 2, '1'), (1003, 0, 3, '1'), (1004, 0, 1, '0'), (1005, 0, 1, '0'), (1006, 0, 1, '0');

-- Products the demo distributor (supplier 100) delivers, with its own codes.
insert into impcad (imp_cod_forn, imp_cod_prod_interno, imp_cod_prod_forn) values
  (100, 1001, 'DM-50010'), (100, 1002, 'DM-50020'), (100, 1003, 'DM-50030');

insert into estbar (bar_codigo, bar_cod_barra) values (1001, '7896000100107'), (1004, '7896000400405');

insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pcusto, cad_pconsumo, cad_pfabrica, cad_custo_medio,
  cad_curva_abc, cad_tributacao, cad_data_vecto, cad_id_pis, cad_id_cofins, cad_custo_contabil,
  cad_custo_medio_contabil, cad_ult_fornecedor, cad_ult_pcompra) values
  (1, 1001, 120, 3.1000, 6.9900, 5.2000, 3.1000000000, 'A', 1, '06/2027', 1, 1, 3.1000, 3.1000000000, '501', 3.1000),
  (2, 1001, 40, 3.1000, 6.9900, 5.2000, 3.1000000000, 'A', 1, '06/2027', 1, 1, 3.1000, 3.1000000000, '', 3.1000),
  (3, 1001, 25, 3.2000, 7.2900, 5.4000, 3.2000000000, 'A', 1, '06/2027', 1, 1, 3.2000, 3.2000000000, '', 3.2000),
  (1, 1002, 60, 12.4000, 24.9000, 19.8000, 12.4000000000, 'B', 1, '03/2027', 1, 1, 12.4000, 12.4000000000, '502', 12.4),
  (2, 1002, 18, 12.4000, 24.9000, 19.8000, 12.4000000000, 'B', 1, '03/2027', 1, 1, 12.4000, 12.4000000000, '', 12.4),
  (1, 1003, 30, 8.7500, 18.5000, 14.9000, 8.7500000000, 'C', 7, '09/2027', 1, 1, 8.7500, 8.7500000000, '501', 8.75),
  (1, 1004, 24, 35.0000, 69.9000, 52.0000, 35.0000000000, 'B', 2, '', 1, 1, 35.0000, 35.0000000000, '503', 35),
  (2, 1004, 12, 35.0000, 69.9000, 52.0000, 35.0000000000, 'B', 2, '', 1, 1, 35.0000, 35.0000000000, '', 35),
  (1, 1005, 500, 0.0500, 0.0100, 0.0500, 0.0500000000, 'D', 7, '', 1, 1, 0.0500, 0.0500000000, '', 0.05),
  (1, 1006, 1, 4200.0000, 4200.0000, 4200.0000, 4200.0000000000, 'D', 7, '', 1, 1, 4200, 4200.0000000000, '', 4200);

insert into estcadf_popular (cad_fg, cad_codigo, cad_vlr_referencia) values (1, 1001, 2.5000), (2, 1001, 2.5000);

-- Lots: the stock of each lot-controlled product is the sum of its lots.
insert into estlot (lot_fg, lot_codigo, lot_lote, lot_vcto, lot_qtde, lot_reg_ms) values
  (1, 1001, 'DP2401A', '2027-06-30', 80, '1012345670011'),
  (1, 1001, 'DP2402B', '2027-09-30', 40, '1012345670011'),
  (2, 1001, 'DP2401A', '2027-06-30', 40, '1012345670011'),
  (3, 1001, 'DP2403C', '2027-12-31', 25, '1012345670011'),
  (1, 1002, 'AM2310X', '2027-03-31', 60, '1054321000022'),
  (2, 1002, 'AM2310X', '2027-03-31', 18, '1054321000022'),
  (1, 1003, 'CZ2405', '2027-09-30', 30, '1012340980033');

insert into estlot1 (lot_fg, lot_codigo, lot_lote, lot_fabricacao, lot_vencimento, lot_reg_ms) values
  (1, 1001, 'DP2401A', '2024-06-01', '2027-06-30', '1012345670011'),
  (1, 1001, 'DP2402B', '2024-09-01', '2027-09-30', '1012345670011'),
  (2, 1001, 'DP2401A', '2024-06-01', '2027-06-30', '1012345670011'),
  (3, 1001, 'DP2403C', '2024-12-01', '2027-12-31', '1012345670011'),
  (1, 1002, 'AM2310X', '2023-10-01', '2027-03-31', '1054321000022'),
  (2, 1002, 'AM2310X', '2023-10-01', '2027-03-31', '1054321000022'),
  (1, 1003, 'CZ2405', '2024-05-01', '2027-09-30', '1012340980033');

-- The fixed asset kept at the head office.
insert into patcad (cad_codigo, cad_descricao_detalhada, cad_cod_localizacao, cad_filial, cad_cod_forn, cad_numero_serie,
  cad_tipo_bem, cad_dt_aquisicao, cad_nf_aquisicao_nota, cad_nf_aquisicao_serie, cad_vlr_aquisicao,
  cad_vlr_credito_icms, cad_nota_lancada, cad_classificacao, cad_vida_util, cad_funcao_bem) values
  (1006, 'BALCAO REFRIGERADO 2 PORTAS INOX', 1, 1, 504, 'BR-2023-0042', 1, '2023-05-05', 88120, '1', 4200.0000,
   504.0000, '1', 1, 120, 'CONSERVACAO DE TERMOLABEIS');
insert into patcomp (comp_codigo, comp_seq, comp_descricao, comp_numero_serie) values
  (1006, 1, 'COMPRESSOR', 'CP-77812'), (1006, 2, 'TERMOSTATO DIGITAL', 'TD-1120');
