-- Commercial document posting: promotion and price lists in force.

-- The chain's promotional tabloids; a list is in force while lst_situacao is 3.
create table lstpromo (
  lst_fg int not null,
  lst_lista int not null,
  lst_situacao tinyint not null default 0,
  lst_liberado_filiais varchar(255) not null default '',  -- branch codes between commas: ",1,12,"
  lst_data_inicio date null,
  lst_data_fim date null,
  primary key (lst_fg, lst_lista),
  key lstpromo_situacao (lst_situacao)
) engine=InnoDB default charset=latin1;

create table lstpromo1 (
  lst_fg int not null,
  lst_lista int not null,
  lst_cod_produto int not null,
  primary key (lst_fg, lst_lista, lst_cod_produto),
  key lstpromo1_produto (lst_cod_produto)
) engine=InnoDB default charset=latin1;

-- Tabloids of the price-list integration service, per branch.
create table lstbrix (
  lst_fg int not null,
  lst_lista int not null,
  lst_situacao tinyint not null default 0,
  lst_data_inicio date null,
  lst_data_fim date null,
  primary key (lst_fg, lst_lista)
) engine=InnoDB default charset=latin1;

create table lstbrix1 (
  lst_fg int not null,
  lst_lista int not null,
  lst_cod_produto int not null,
  primary key (lst_fg, lst_lista, lst_cod_produto),
  key lstbrix1_produto (lst_cod_produto)
) engine=InnoDB default charset=latin1;

-- Last-number counters per branch: transfer (paper) notes in scfseq2, model 1 notes in scfseq.
-- Read "for update" inside the posting transaction, so terminals of a branch take turns.
create table scfseq (
  seq_fg int not null,
  seq_ult_nota int not null default 0,
  seq_ult_nota_mu int not null default 0,
  seq_ult_pedido int not null default 0,
  seq_ult_pre_nfse int not null default 0,
  primary key (seq_fg)
) engine=InnoDB default charset=latin1;

create table scfseq2 (
  seq_fg int not null,
  seq_ult_transf int not null default 0,
  seq_ult_dav int not null default 0,
  seq_ult_prevenda int not null default 0,
  seq_ult_requisicao int not null default 0,
  seq_ult_ajuste_entrada int not null default 0,
  seq_ult_percas_vcto int not null default 0,
  seq_ult_bonificacao int not null default 0,
  seq_ult_dev_mercadoria int not null default 0,
  primary key (seq_fg)
) engine=InnoDB default charset=latin1;

-- Transfer and other exit notes: header, items and item taxes. The series is "--" unless the
-- series takes part in the keys (host parameter 198), so it can sit in every key.
create table estlct1t (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_cod_vend int not null default 0,
  lct_empresa int not null default 0,
  lct_cod_cliente bigint not null default 0,
  lct_dt_emissao date null,
  lct_nat_oper int not null default 0,
  lct_vlr_nota decimal(15,2) not null default 0,
  lct_cmv decimal(15,2) not null default 0,
  lct_base_icm1 decimal(15,2) not null default 0,
  lct_base_icm2 decimal(15,2) not null default 0,
  lct_base_icm3 decimal(15,2) not null default 0,
  lct_base_icm4 decimal(15,2) not null default 0,
  lct_base_icm5 decimal(15,2) not null default 0,
  lct_vlr_icm1 decimal(15,2) not null default 0,
  lct_vlr_icm2 decimal(15,2) not null default 0,
  lct_vlr_icm3 decimal(15,2) not null default 0,
  lct_vlr_icm4 decimal(15,2) not null default 0,
  lct_vlr_icm5 decimal(15,2) not null default 0,
  lct_per_icm1 decimal(15,2) not null default 0,
  lct_per_icm2 decimal(15,2) not null default 0,
  lct_per_icm3 decimal(15,2) not null default 0,
  lct_per_icm4 decimal(15,2) not null default 0,
  lct_per_icm5 decimal(15,2) not null default 0,
  lct_nao_tributado decimal(15,2) not null default 0,
  lct_isento decimal(15,2) not null default 0,
  lct_suspenso decimal(15,2) not null default 0,
  lct_subst_trib decimal(15,2) not null default 0,
  lct_usuario varchar(20) not null default '',
  lct_hora varchar(8) not null default '',
  lct_grupo int null,
  lct_conta int null,
  lct_solicitante varchar(30) not null default '',
  lct_td int not null default 0,
  lct_fg_orig int not null default 0,
  lct_dt_cancel date null,
  lct_cancelada char(1) not null default '0',
  lct_vlr_frete decimal(15,4) not null default 0,
  lct_tipo_frete int not null default 9,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

create table estlct2t (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_seq int not null,
  lct_codigo int not null default 0,
  lct_qtde int not null default 0,
  lct_vlr_total decimal(15,2) not null default 0,
  lct_preco_venda decimal(15,2) not null default 0,
  lct_cmv decimal(15,2) not null default 0,
  lct_tipo_produto decimal(6,2) not null default 0,
  lct_laboratorio int not null default 0,
  lct_tributacao varchar(4) not null default '',
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq),
  key estlct2t_codigo (lct_codigo)
) engine=InnoDB default charset=latin1;

create table estlct3t (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_seq int not null,
  lct_cod_tributacao int not null default 0,
  lct_tipo_tributacao tinyint not null default 0,
  lct_base_icms decimal(15,2) not null default 0,
  lct_aliq_icms decimal(15,2) not null default 0,
  lct_vlr_icms decimal(15,2) not null default 0,
  lct_base_st decimal(15,2) not null default 0,
  lct_vlr_st decimal(15,2) not null default 0,
  lct_origem_merc tinyint not null default 0,
  lct_cst varchar(3) not null default '',
  lct_cfop varchar(4) not null default '',
  lct_pis_base decimal(15,2) not null default 0,
  lct_pis_aliq decimal(9,4) not null default 0,
  lct_pis_cst varchar(2) not null default '',
  lct_cofins_base decimal(15,2) not null default 0,
  lct_cofins_aliq decimal(9,4) not null default 0,
  lct_cofins_cst varchar(2) not null default '',
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- Information texts of a transfer note, one per kind (the item texts, trninf2, are in 05_tax.sql).
create table trninf1 (
  trn_fg int not null,
  trn_tipo tinyint not null,
  trn_nota int not null,
  trn_serie varchar(3) not null default '--',
  trn_operacao tinyint not null,
  trn_str_info varchar(255) null,
  primary key (trn_fg, trn_tipo, trn_nota, trn_serie, trn_operacao)
) engine=InnoDB default charset=latin1;

-- Carrier and vehicle of a note (transplct) and its cargo (transplct1), joined by lct_seq; used by
-- the notes of every side.
create table transplct (
  lct_seq varchar(30) not null,
  lct_tipo_frete int not null default 9,
  lct_transp_cod_forn int not null default 0,
  lct_veic_placa varchar(8) not null default '',
  lct_veic_uf char(2) not null default '',
  primary key (lct_seq)
) engine=InnoDB default charset=latin1;

create table transplct1 (
  lct_seq varchar(30) not null,
  lct_seq_nf int not null default 0,
  lct_fg int not null,
  lct_nota int not null,
  lct_tipo int not null,
  lct_cod_forn int not null default 0,
  lct_serie varchar(3) not null default '--',
  lct_base_oper tinyint not null default 0,
  lct_carga_qtde decimal(15,3) not null default 0,
  lct_carga_especie varchar(60) not null default '',
  lct_carga_marca varchar(60) not null default '',
  lct_carga_numero int not null default 0,
  lct_carga_peso_bruto decimal(15,3) not null default 0,
  lct_carga_peso_liquido decimal(15,3) not null default 0,
  lct_preco_frete decimal(15,3) null,
  lct_frete_conta int null,
  primary key (lct_seq),
  key transplct1_nota (lct_fg, lct_nota, lct_tipo, lct_base_oper)
) engine=InnoDB default charset=latin1;

-- Continuous-use follow-ups of loyalty exits (situation 4) and of sales. The key is built from the
-- clock and may repeat across hours, so it is indexed, not unique.
create table estfpc (
  fpc_id bigint not null auto_increment,
  fpc_fg int not null,
  fpc_empresa int not null default 0,
  fpc_cod_cliente bigint not null default 0,
  fpc_produto int not null default 0,
  fpc_dt_emissao date null,
  fpc_key varchar(40) not null default '',
  fpc_qtde int not null default 0,
  fpc_pconsumo decimal(15,2) not null default 0,
  fpc_vend int not null default 0,
  fpc_pedido int not null default 0,
  fpc_situacao tinyint not null default 0,
  fpc_dt_termino date null,
  fpc_dosagem int not null default 0,
  fpc_tipo int not null default 0,
  fpc_serie varchar(3) not null default '--',
  primary key (fpc_id),
  key estfpc_key (fpc_fg, fpc_key),
  key estfpc_cliente (fpc_empresa, fpc_cod_cliente, fpc_produto)
) engine=InnoDB default charset=latin1;

-- Sale-side note header (model 1, NF-e, NFC-e, S@T and the other sale kinds).
create table estlct1v (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_oper tinyint not null default 0,
  lct_cod_vend int not null default 0,
  lct_empresa int not null default 0,
  lct_cod_cliente bigint not null default 0,
  lct_dt_emissao date null,
  lct_nat_oper int not null default 0,
  lct_vlr_nota decimal(15,2) not null default 0,
  lct_descto_prom decimal(15,2) not null default 0,
  lct_descto_avista decimal(15,2) not null default 0,
  lct_descto_conv decimal(15,2) not null default 0,
  lct_base_icm1 decimal(15,2) not null default 0,
  lct_base_icm2 decimal(15,2) not null default 0,
  lct_base_icm3 decimal(15,2) not null default 0,
  lct_base_icm4 decimal(15,2) not null default 0,
  lct_base_icm5 decimal(15,2) not null default 0,
  lct_vlr_icm1 decimal(15,2) not null default 0,
  lct_vlr_icm2 decimal(15,2) not null default 0,
  lct_vlr_icm3 decimal(15,2) not null default 0,
  lct_vlr_icm4 decimal(15,2) not null default 0,
  lct_vlr_icm5 decimal(15,2) not null default 0,
  lct_per_icm1 decimal(15,2) not null default 0,
  lct_per_icm2 decimal(15,2) not null default 0,
  lct_per_icm3 decimal(15,2) not null default 0,
  lct_per_icm4 decimal(15,2) not null default 0,
  lct_per_icm5 decimal(15,2) not null default 0,
  lct_vlr_comissao decimal(15,2) not null default 0,
  lct_mod_pgto int not null default 0,
  lct_duplicata varchar(30) not null default '',
  lct_usuario varchar(20) not null default '',
  lct_hora varchar(8) not null default '',
  lct_grupo int null,
  lct_conta int null,
  lct_td int not null default 0,
  lct_tele_entrega char(1) not null default '0',
  lct_soma_cmv decimal(15,2) not null default 0,
  lct_soma_cmv_contabil decimal(15,4) not null default 0,
  lct_serie_ecf varchar(20) not null default '',
  lct_prescricao_med varchar(60) not null default '',
  lct_dt_cancel date null,
  lct_cancelada char(1) not null default '0',
  lct_nfblq_cancel varchar(20) not null default '',
  lct_cond_pgto int not null default 0,
  lct_cod_gerente int not null default 0,
  lct_cod_cidade int not null default 0,
  lct_cod_bairro int not null default 0,
  lct_baseicm_ret decimal(15,2) not null default 0,
  lct_baseicm_ntrib decimal(15,2) not null default 0,
  lct_baseicm_isento decimal(15,2) not null default 0,
  lct_baseicm_susp decimal(15,2) not null default 0,
  lct_tem_crm char(1) not null default '0',
  lct_coo int not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;
