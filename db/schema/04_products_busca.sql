-- Product search and branch product list: the product columns they read beyond the record's own,
-- the benefit programmes (PBM) that cover a product, controlled-substance lists, the supplier
-- catalogue, price lists, pre-sale order items, and the indexes the searches stand on.

alter table estcad
  add column cad_codigo_similar_principal int null,
  add column cad_icone_similar_principal varchar(60) not null default '',
  add column cad_utiliza_similar char(1) not null default '0',
  add column cad_vlr_referencia decimal(15,4) not null default 0,
  -- Description start (like 'x%') and ordering 0 read this index in order and stop at the limit;
  -- with the situation in it, a part of the presentation is sought on the index alone.
  add key estcad_descricao (cad_descricao, cad_apresentacao, cad_nome_lab, cad_situacao),
  add key estcad_laboratorio (cad_laboratorio, cad_descricao),
  add key estcad_similar (cad_codigo_similar_principal);

-- Products by substance (aux_tipo 0) in the search by active principle.
alter table ligaux add key ligaux_auxiliar (aux_tipo, aux_auxiliar, aux_codigo);

-- Benefit programmes: their configuration, their projects or agreements, and the products each
-- project covers with its discount.
create table pbmcfg (
  pbm_cod_pbm int not null,
  pbm_nome varchar(60) not null default '',
  primary key (pbm_cod_pbm)
) engine=InnoDB default charset=latin1;

create table pbmprojetoconvenio (
  pbm_cod_projeto int not null,
  pbm_cod_pbm int not null,
  pbm_descricao varchar(60) not null default '',
  pbm_situacao tinyint not null default 0,
  primary key (pbm_cod_projeto)
) engine=InnoDB default charset=latin1;

create table pbmproduto (
  pbm_cod_produto int not null,
  pbm_cod_projeto int not null,
  pbm_cod_pbm int not null,
  pbm_perc_desc varchar(20) not null default '',
  pbm_situacao tinyint not null default 0,
  primary key (pbm_cod_produto, pbm_cod_projeto)
) engine=InnoDB default charset=latin1;

-- Lists of controlled substances (estaux.aux_lista).
create table cadlstsubst (
  lst_codigo int not null,
  lst_descricao varchar(60) not null default '',
  primary key (lst_codigo)
) engine=InnoDB default charset=latin1;

-- Supplier catalogue: the supplier's products by their internal code.
create table impcad (
  imp_cod_forn int not null,
  imp_cod_prod_interno int not null,
  imp_cod_prod_forn varchar(20) not null default '',
  primary key (imp_cod_forn, imp_cod_prod_interno),
  key impcad_produto (imp_cod_prod_interno)
) engine=InnoDB default charset=latin1;

-- Price lists of a branch and their products.
create table estlst (
  lst_fg int not null,
  lst_lista int not null,
  lst_codigo int not null,
  primary key (lst_fg, lst_lista, lst_codigo),
  key estlst_codigo (lst_codigo)
) engine=InnoDB default charset=latin1;

-- The branch list of one section (the search screen's section tab).
alter table estcad1 add key estcad1_prateleira (cad_fg, cad_prateleira, cad_codigo);
