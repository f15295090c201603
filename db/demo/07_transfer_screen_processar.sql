-- What the posting run of the demo chain needs: the chart-of-accounts link of the operations that
-- post to the cash (transfers to the transfer account, losses and loyalty exits to the stock
-- adjustments), and a third product without lots for the demo notes.

insert into scclig (lig_fg, lig_operacao, lig_grupo, lig_conta) values
  (1, 5, 1, 2), (1, 6, 3, 1), (1, 7, 3, 1),
  (2, 5, 1, 2), (2, 6, 3, 1), (2, 7, 3, 1),
  (3, 5, 1, 2), (3, 6, 3, 1), (3, 7, 3, 1);

insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_apresentacao, cad_laboratorio, cad_tipo_produto,
  cad_nome_lab, cad_nome_tp, cad_unimed, cad_qtde_caixa, cad_continuo, cad_lista, cad_prodpmc, cad_reg_ms, cad_ncm,
  cad_dt_cadastro, cad_origem_prod, cad_cest, cad_perc_comis_padrao) values
  (1007, '7891000700701', 'ALCOOL GEL 70%', 'FR 500ML', 20, 3, 'COSMETICA EXEMPLO', 'PERFUMARIA', 'UN', 1, '0',
   0, '0', '', '3307.90.00', '2022-01-10', 0, '', 5.0);

insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar, aux_is_principal) values (1007, 0, 1, '0');

insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pcusto, cad_pconsumo, cad_pfabrica, cad_custo_medio,
  cad_curva_abc, cad_tributacao, cad_data_vecto, cad_id_pis, cad_id_cofins, cad_custo_contabil,
  cad_custo_medio_contabil, cad_ult_fornecedor, cad_ult_pcompra) values
  (1, 1007, 50, 8.0000, 15.9000, 12.0000, 8.0000000000, 'B', 1, '', 1, 1, 8.0000, 8.0000000000, '503', 8.0000),
  (2, 1007, 10, 8.0000, 15.9000, 12.0000, 8.0000000000, 'B', 1, '', 1, 1, 8.0000, 8.0000000000, '', 8.0000);

insert into tribproduto (trib_cod_produto, trib_uf_destino, trib_fg, trib_aliq_icms, trib_fundo_probreza,
  trib_tipo_tributacao, trib_mva, trib_perc_red_bc_icms) values
  (1007, 'SP', 0, 18.0000, 0.0000, 0, 0.0000, 0.0000);
